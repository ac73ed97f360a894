// Excel's built-in dialogs: Application.Dialogs and the dialog Dialogs(n) gives, whose Show
// the application records and answers.
#pragma once

#include <memory>

#include "sim/member_table.h"
#include "sim/sim_object.h"

namespace corvane::sim {

class ApplicationObject;

class DialogObject : public SimObjectOf<DialogObject> {
 public:
  DialogObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<ApplicationObject> app,
               int32_t index);
  static const MemberTable<DialogObject>& Members();

 protected:
  std::string ClassName() const override { return "Dialog"; }

 private:
  std::weak_ptr<ApplicationObject> app_;
  int32_t index_;
};

class DialogsObject : public SimObjectOf<DialogsObject> {
 public:
  DialogsObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<ApplicationObject> app);
  static const MemberTable<DialogsObject>& Members();

 protected:
  std::string ClassName() const override { return "Dialogs"; }

 private:
  std::weak_ptr<ApplicationObject> app_;
};

}  // namespace corvane::sim
