#include "bench/replay_host.h"

#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/automation_error.h"
#include "host/object_lens.h"

namespace corvane::bench {

struct Recording {
  // The file operations are on the same tape, as calls of this object.
  static constexpr int32_t kFiles = -1;

  struct Step {
    int32_t object = kFiles;
    std::string member;  // an enumeration is "_NewEnum", a type name "TypeName"
    std::optional<host::InvokeKind> kind;
    bool answered = false;
    host::Variant answer;  // the replay's objects in place of the host's; a type name as text
    std::vector<host::Variant> items;
    std::optional<host::AutomationError> failure;
  };

  // The recorded step the call in hand must be; the call strays when it is not.
  const Step& Replay(int32_t object, std::string_view member,
                     std::optional<host::InvokeKind> kind) {
    if (strayed || next == steps.size() || steps[next].object != object ||
        steps[next].member != member || steps[next].kind != kind) {
      strayed = true;
      throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
    }
    const Step& step = steps[next++];
    if (step.failure) throw *step.failure;
    // A host call that failed while recorded.
    if (!step.answered)
      throw host::AutomationError::FromHresult(host::kDispEException,
                                               "The recorded call of " + step.member + " failed.");
    return step;
  }

  std::vector<Step> steps;
  std::size_t next = 0;
  bool strayed = false;
  // The replay's objects by id, in the order the recorded run first met them.
  std::vector<host::Object> objects;
};

namespace {

using Step = Recording::Step;

class ReplayObject final : public host::Dispatch {
 public:
  ReplayObject(Recording& recording, int32_t id) : recording_(recording), id_(id) {}

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant>,
                       std::span<const host::NamedArgument>) override {
    return recording_.Replay(id_, member, kind).answer;
  }
  std::vector<host::Variant> Enumerate() override {
    return recording_.Replay(id_, "_NewEnum", std::nullopt).items;
  }
  std::string TypeName() override {
    return recording_.Replay(id_, "TypeName", std::nullopt).answer.ToText();
  }

 private:
  Recording& recording_;
  const int32_t id_;
};

// Writes every call down as the run makes it, and its answer as the host gives it.
class Recorder final : public host::Lens {
 public:
  explicit Recorder(Recording& recording) : recording_(recording) {}

  void BeforeCall(host::LensedObject& object, std::string_view member,
                  std::optional<host::InvokeKind> kind, std::span<const host::Variant>) override {
    const int32_t id = IdOf(object.inner());
    Step& step = recording_.steps.emplace_back();
    step.object = id;
    step.member = member;
    step.kind = kind;
  }
  host::Variant Answer(host::LensedObject&, std::string_view, host::InvokeKind,
                       host::Variant answer) override {
    Answered().answer = ForReplay(answer);
    return answer;
  }
  // A failure is replayed as the host gave it: the run tells "no cells" from other failures by
  // their numbers.
  void Failed(host::LensedObject&, std::string_view,
              const host::AutomationError& failure) override {
    recording_.steps.back().failure = failure;
  }
  std::vector<host::Variant> Items(host::LensedObject&, std::vector<host::Variant> items) override {
    Step& step = Answered();
    for (const host::Variant& item : items) step.items.push_back(ForReplay(item));
    return items;
  }
  std::string TypeNameAnswer(host::LensedObject&, std::string type_name) override {
    Answered().answer = type_name;
    return type_name;
  }

  // One id per host object; the object is held until Forget, so that no address is reused.
  int32_t IdOf(const host::Object& inner) {
    const auto [known, added] = ids_.try_emplace(inner.get(), static_cast<int32_t>(ids_.size()));
    if (added) {
      held_.push_back(inner);
      recording_.objects.push_back(std::make_shared<ReplayObject>(recording_, known->second));
    }
    return known->second;
  }
  void Forget() {
    ids_.clear();
    held_.clear();
  }

 private:
  Step& Answered() {
    Step& step = recording_.steps.back();
    step.answered = true;
    return step;
  }
  // Answers arrive with their objects wrapped by the lens.
  host::Variant ForReplay(const host::Variant& answer) {
    const host::Object* object = answer.As<host::Object>();
    if (object == nullptr || *object == nullptr) return answer;
    const auto& lensed = dynamic_cast<const host::LensedObject&>(**object);
    return recording_.objects[static_cast<std::size_t>(IdOf(lensed.inner()))];
  }

  Recording& recording_;
  std::unordered_map<const host::Dispatch*, int32_t> ids_;
  std::vector<host::Object> held_;
};

// A file's identity as one text, so that a recorded answer can hold it.
std::string IdentityText(const platform::FileIdentity& identity) {
  return std::to_string(identity.length) + " " + std::to_string(identity.written) + " " +
         std::to_string(identity.volume) + " " + std::to_string(identity.file);
}

platform::FileIdentity IdentityFromText(const std::string& text) {
  platform::FileIdentity identity;
  std::istringstream in(text);
  in >> identity.length >> identity.written >> identity.volume >> identity.file;
  return identity;
}

class RecordingFiles final : public platform::FileSystem {
 public:
  RecordingFiles(Recording& recording, platform::FileSystem& files)
      : recording_(recording), files_(files) {}

  int64_t Length(const std::string& file_name) override {
    return static_cast<int64_t>(
        Record("Length", [&] { return static_cast<double>(files_.Length(file_name)); }).ToDouble());
  }
  bool OrdinaryFileExists(const std::string& file_name) override {
    return Record("OrdinaryFileExists", [&] { return files_.OrdinaryFileExists(file_name); })
        .ToBool();
  }
  void Delete(const std::string& file_name) override {
    Record("Delete", [&] { return files_.Delete(file_name); });
  }
  bool EntryExists(const std::string& name) override {
    return Record("EntryExists", [&] { return files_.EntryExists(name); }).ToBool();
  }
  void CreateFolder(const std::string& folder_name) override {
    Record("CreateFolder", [&] { return files_.CreateFolder(folder_name); });
  }
  void RemoveFolder(const std::string& folder_name) override {
    Record("RemoveFolder", [&] { return files_.RemoveFolder(folder_name); });
  }
  void CreateNew(const std::string& file_name) override {
    Record("CreateNew", [&] { return files_.CreateNew(file_name); });
  }
  platform::FileIdentity Identity(const std::string& file_name) override {
    return IdentityFromText(
        Record("Identity", [&] { return IdentityText(files_.Identity(file_name)); }).ToText());
  }
  bool IsReadOnly(const std::string& file_name) override {
    return Record("IsReadOnly", [&] { return files_.IsReadOnly(file_name); }).ToBool();
  }

 private:
  template <typename Operation>
  host::Variant Record(const char* member, Operation operation) {
    Step& step = recording_.steps.emplace_back();
    step.member = member;
    try {
      if constexpr (std::is_void_v<decltype(operation())>)
        operation();
      else
        step.answer = operation();
      step.answered = true;
      return step.answer;
    } catch (const host::AutomationError& error) {
      step.failure = error;
      throw;
    }
  }

  Recording& recording_;
  platform::FileSystem& files_;
};

class ReplayFiles final : public platform::FileSystem {
 public:
  explicit ReplayFiles(Recording& recording) : recording_(recording) {}

  int64_t Length(const std::string&) override {
    return static_cast<int64_t>(Replay("Length").ToDouble());
  }
  bool OrdinaryFileExists(const std::string&) override {
    return Replay("OrdinaryFileExists").ToBool();
  }
  void Delete(const std::string&) override { Replay("Delete"); }
  bool EntryExists(const std::string&) override { return Replay("EntryExists").ToBool(); }
  void CreateFolder(const std::string&) override { Replay("CreateFolder"); }
  void RemoveFolder(const std::string&) override { Replay("RemoveFolder"); }
  void CreateNew(const std::string&) override { Replay("CreateNew"); }
  platform::FileIdentity Identity(const std::string&) override {
    return IdentityFromText(Replay("Identity").ToText());
  }
  bool IsReadOnly(const std::string&) override { return Replay("IsReadOnly").ToBool(); }

 private:
  const host::Variant& Replay(std::string_view member) {
    return recording_.Replay(Recording::kFiles, member, std::nullopt).answer;
  }

  Recording& recording_;
};

}  // namespace

ReplayHost::ReplayHost(const host::Object& application, platform::FileSystem& files, const Run& run)
    : recording_(std::make_unique<Recording>()) {
  auto recorder = std::make_shared<Recorder>(*recording_);
  recorder->IdOf(application);  // the replay's application is object 0
  {
    RecordingFiles recording_files(*recording_, files);
    run(host::Application(host::LensedObject::Wrap(application, recorder)), recording_files);
  }
  recorder->Forget();
  files_ = std::make_unique<ReplayFiles>(*recording_);
}

ReplayHost::~ReplayHost() = default;

void ReplayHost::Rewind() {
  recording_->next = 0;
  recording_->strayed = false;
}

host::Object ReplayHost::Application() const {
  return recording_->objects.front();
}

platform::FileSystem& ReplayHost::Files() {
  return *files_;
}

int64_t ReplayHost::Calls() const {
  int64_t calls = 0;
  for (const Step& step : recording_->steps) calls += step.object != Recording::kFiles;
  return calls;
}

bool ReplayHost::ReplayedWhole() const {
  return !recording_->strayed && recording_->next == recording_->steps.size();
}

}  // namespace corvane::bench
