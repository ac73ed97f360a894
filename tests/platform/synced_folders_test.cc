// A web address Excel reports for a workbook in a OneDrive or SharePoint folder, mapped back to
// the local folder through the sync client's mount points, and only to one that holds the file.
#include "platform/synced_folders.h"

#include <gtest/gtest.h>

#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_folder.h"

namespace corvane::platform {
namespace {

TEST(SyncedFolders, AWebAddressIsAnHttpOrHttpsOne) {
  for (const char* web : {"https://d.docs.live.net/abc", "HTTPS://x", "http://intranet/docs"})
    EXPECT_TRUE(IsWebAddress(web)) << web;
  for (const char* local :
       {"C:\\Users\\me\\OneDrive", "\\\\server\\share", "/home/me", "https", "httpsx://a", ""})
    EXPECT_FALSE(IsWebAddress(local)) << local;
}

TEST(SyncedFolders, AWebFolderMapsToTheOneLocalFolderThatHoldsTheWorkbook) {
  test_support::TempFolder folder;
  const std::string root = folder.host_path();
  for (const char* book : {"OneDrive/Book.xlsx", "OneDrive/Documents/Book.xlsx",
                           "OneDrive/Documents/2024 Q1/Book.xlsx", "Contoso/Finance/Book.xlsx",
                           "Contoso/Finance/Budget/Book.xlsx", "Team A/Book.xlsx",
                           "Team B/Book.xlsx", "Twin 1/Book.xlsx", "Twin 2/Book.xlsx"}) {
    std::filesystem::create_directories(folder.Native(book).parent_path());
    folder.Write(book, "x");
  }
  const std::string personal = "https://d.docs.live.net/f9d8c1184686d493/";
  const std::string library = "https://contoso.sharepoint.com/sites/Fin/Shared Documents/";
  const std::vector<MountPoint> mounts = {
      {personal, root + "\\OneDrive"},
      {library, root + "\\Contoso\\Finance"},
      // Two channels' folders synced from one library: the same namespace, and each folder's
      // own remote path (only Team B's is given).
      {"https://contoso.sharepoint.com/sites/Team/Shared Documents/", root + "\\Team A"},
      {"https://contoso.sharepoint.com/sites/Team/Shared Documents/", root + "\\Team B"},
      {"https://contoso.sharepoint.com/sites/Team/Shared Documents/B", root + "\\Team B"},
      // Two folders that both hold a file of the name: no guess.
      {"https://contoso.sharepoint.com/sites/Twin/Docs/", root + "\\Twin 1"},
      {"https://contoso.sharepoint.com/sites/Twin/Docs", root + "\\Twin 2"},
  };
  struct Case {
    const char* name;
    std::string web_folder;
    std::optional<std::string> local;
  };
  const Case cases[] = {
      {"the OneDrive's own folder", personal.substr(0, personal.size() - 1), root + "\\OneDrive"},
      {"a folder in it", personal + "Documents", root + "\\OneDrive\\Documents"},
      {"a folder below that", personal + "Documents/2024 Q1",
       root + "\\OneDrive\\Documents\\2024 Q1"},
      {"escaped", personal + "Documents/2024%20Q1", root + "\\OneDrive\\Documents\\2024 Q1"},
      {"in another letter case", "HTTPS://D.DOCS.LIVE.NET/F9D8C1184686D493/Documents",
       root + "\\OneDrive\\Documents"},
      {"a SharePoint library", library + "Budget", root + "\\Contoso\\Finance\\Budget"},
      {"a SharePoint library, escaped",
       "https://contoso.sharepoint.com/sites/Fin/Shared%20Documents/Budget",
       root + "\\Contoso\\Finance\\Budget"},
      {"a synced subfolder by its remote path",
       "https://contoso.sharepoint.com/sites/Team/Shared "
       "Documents/B",
       root + "\\Team B"},
      {"no folder there holds the workbook", personal + "Archive", std::nullopt},
      {"no mount point for the address", "https://other.sharepoint.com/sites/X/Docs", std::nullopt},
      {"a part that climbs out", personal + "Documents/..", std::nullopt},
      {"two folders hold a workbook of that name", "https://contoso.sharepoint.com/sites/Twin/Docs",
       std::nullopt},
  };
  PosixFileSystem files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocalFolderOf(c.web_folder, "Book.xlsx", mounts, files), c.local);
  }
  EXPECT_EQ(LocalFolderOf(personal + "Documents", "Book.xlsx", {}, files), std::nullopt);
}

}  // namespace
}  // namespace corvane::platform
