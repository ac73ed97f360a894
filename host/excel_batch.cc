#include "host/excel_batch.h"

namespace corvane::host {

void BatchApplication::SetVisible(bool visible) const {
  Put(object_, "Visible", visible);
}

void BatchApplication::SetAutomationSecurity(int32_t value) const {
  Put(object_, "AutomationSecurity", value);
}

Workbook BatchApplication::OpenQuietly(const std::string& file_name, const std::string& password,
                                       bool read_only) const {
  const Variant missing = Variant::Missing();
  // Filename, UpdateLinks, ReadOnly, Format, Password, WriteResPassword,
  // IgnoreReadOnlyRecommended, Origin, Delimiter, Editable, Notify, Converter, AddToMru.
  return Workbook(Call(GetWorkbooks().object(), "Open",
                       {file_name, kDoNotUpdateLinks, read_only, missing, password, password, true,
                        missing, missing, missing, false, missing, false})
                      .ToObject());
}

std::vector<Workbook> BatchApplication::OpenWorkbooks() const {
  return ItemsAs<Workbook>(GetWorkbooks().object());
}

void BatchApplication::Quit() const {
  Call(object_, "Quit");
}

}  // namespace corvane::host
