#include "tests/platform/file_system_contract.h"

#include "tests/support/error_number.h"

namespace corvane::test_support {
namespace {

using Kind = FileSystemBed::Kind;
using test_support::ErrorNumberOf;

}  // namespace

// Every test starts from the same folder: an ordinary file, an empty one, a hidden one, a
// folder with a file in it and a folder with a file's name.
FileSystemContract::FileSystemContract()
    : bed_(GetParam().make_bed()), files_(bed_->Files()), hidden_(bed_->WriteHidden("h")) {
  bed_->Write("Book 1.xls", std::string(2560, 'x'));
  bed_->Write("empty.xls", "");
  bed_->MakeFolder("sub");
  bed_->Write("sub\\inside.txt", "i");
  bed_->MakeFolder("folder.xls");
}

std::string ImplementationName(
    const ::testing::TestParamInfo<FileSystemImplementation>& implementation) {
  return implementation.param.name;
}

TEST_P(FileSystemContract, LengthIsTheFileSizeInBytes) {
  EXPECT_EQ(files_.Length(File("Book 1.xls")), 2560);
  EXPECT_EQ(files_.Length(File("empty.xls")), 0);
  EXPECT_EQ(files_.Length(File(hidden_)), 1);
  EXPECT_EQ(ErrorNumberOf([&] { files_.Length(File("missing.xls")); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { files_.Length(File("sub")); }), 53);
}

TEST_P(FileSystemContract, OnlyAnOrdinaryFileOfExactlyThatNameExists) {
  const struct {
    std::string name;
    bool exists;
  } cases[] = {{"Book 1.xls", true},
               {hidden_, false},
               {"sub", false},
               {"folder.xls", false},
               {"missing.xls", false},
               {"B*.xls", false},
               {"Book 1.xl?", false},
               {"sub\\inside.txt", true},
               {"nowhere\\Book 1.xls", false},
               {"Book 1.xls\\inside.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files_.OrdinaryFileExists(File(c.name)), c.exists);
  }
}

TEST_P(FileSystemContract, AnEntryIsAnythingOfThatName) {
  EXPECT_TRUE(files_.EntryExists(File(hidden_)));
  EXPECT_TRUE(files_.EntryExists(File("sub")));
  EXPECT_FALSE(files_.EntryExists(File("missing.xls")));
  EXPECT_FALSE(files_.EntryExists(File("nowhere\\missing.xls")));
  EXPECT_FALSE(files_.EntryExists(File("Book 1.xls\\inside.txt")));
}

TEST_P(FileSystemContract, DeleteRemovesTheFileAndReportsAMissingOne) {
  files_.Delete(File("Book 1.xls"));
  EXPECT_EQ(bed_->KindOf("Book 1.xls"), Kind::kNothing);
  EXPECT_FALSE(files_.EntryExists(File("Book 1.xls")));
  EXPECT_EQ(ErrorNumberOf([&] { files_.Delete(File("Book 1.xls")); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { files_.Delete(File("nowhere\\Book 1.xls")); }), 53);
}

TEST_P(FileSystemContract, FoldersAreMadeAndRemovedAsMkDirAndRmDirDo) {
  const std::string folder = File("export 1");
  files_.CreateFolder(folder);
  EXPECT_EQ(bed_->KindOf("export 1"), Kind::kFolder);
  EXPECT_TRUE(files_.EntryExists(folder));
  EXPECT_FALSE(files_.OrdinaryFileExists(folder));

  bed_->Write("export 1\\Module1.txt", "x");
  const struct {
    const char* what;
    std::function<void()> call;
    int32_t number;
  } refusals[] = {
      {"folder exists", [&] { files_.CreateFolder(folder); }, 75},
      {"parent missing", [&] { files_.CreateFolder(File("none\\sub")); }, 76},
      {"not empty", [&] { files_.RemoveFolder(folder); }, 75},
      {"another not empty", [&] { files_.RemoveFolder(File("sub")); }, 75},
      {"missing", [&] { files_.RemoveFolder(File("none")); }, 76},
      {"a file", [&] { files_.RemoveFolder(File("Book 1.xls")); }, 76},
      {"a hidden file", [&] { files_.RemoveFolder(File(hidden_)); }, 76},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    EXPECT_EQ(ErrorNumberOf(refusal.call), refusal.number);
  }

  files_.Delete(folder + "\\Module1.txt");
  files_.RemoveFolder(folder);
  EXPECT_EQ(bed_->KindOf("export 1"), Kind::kNothing);
  EXPECT_FALSE(files_.EntryExists(folder));
  EXPECT_EQ(ErrorNumberOf([&] { files_.RemoveFolder(folder); }), 76);
}

TEST_P(FileSystemContract, CreateNewMakesAnEmptyFileOnlyWhereTheNameIsFree) {
  files_.CreateNew(File("xlDummy.xls"));
  EXPECT_EQ(bed_->KindOf("xlDummy.xls"), Kind::kFile);
  EXPECT_EQ(files_.Length(File("xlDummy.xls")), 0);
  const struct {
    const char* name;
    int32_t number;
  } refusals[] = {{"xlDummy.xls", 58}, {"Book 1.xls", 58}, {"sub", 58}, {"nowhere\\new.txt", 76}};
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EQ(ErrorNumberOf([&] { files_.CreateNew(File(refusal.name)); }), refusal.number);
  }
  EXPECT_EQ(ErrorNumberOf([&] { files_.CreateNew(File(hidden_)); }), 58);
  EXPECT_EQ(files_.Length(File("Book 1.xls")), 2560) << "a file that was there is left alone";
}

TEST_P(FileSystemContract, IdentityTellsTheFileWrittenFromOneThatReplacedIt) {
  const FileIdentity written = files_.Identity(File("Book 1.xls"));
  EXPECT_EQ(written.length, 2560);
  EXPECT_EQ(files_.Identity(File("Book 1.xls")), written);
  EXPECT_NE(files_.Identity(File("empty.xls")), written);
  // Same length, same name: only the system's number for it (and perhaps its time) differs.
  bed_->ReplaceWith("Book 1.xls", std::string(2560, 'y'));
  EXPECT_NE(files_.Identity(File("Book 1.xls")), written);
  EXPECT_EQ(ErrorNumberOf([&] { files_.Identity(File("missing.xls")); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { files_.Identity(File("sub")); }), 53);
}

TEST_P(FileSystemContract, AFileMarkedReadOnlyIsReadOnly) {
  EXPECT_FALSE(files_.IsReadOnly(File("Book 1.xls")));
  bed_->MakeReadOnly("Book 1.xls");
  EXPECT_TRUE(files_.IsReadOnly(File("Book 1.xls")));
  EXPECT_FALSE(files_.IsReadOnly(File("empty.xls")));
  EXPECT_FALSE(files_.IsReadOnly(File("missing.xls")));
  EXPECT_FALSE(files_.IsReadOnly(File("sub")));
}

}  // namespace corvane::test_support
