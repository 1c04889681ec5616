#include "library_search_path.h"

#include "code_page_932.h"

#include <gtest/gtest.h>

#include <string>

TEST(LibrarySearchPath, TheProgramsFolderThenTheSystemFolder)
{
    const struct {
        const char* modulePath;
        bool cp932;
        const char* searchPath; // null: refused
    } cases[] = {
        {"C:\\Program Files\\Vantrel\\Vantrel.exe", false, "C:\\Program Files\\Vantrel;C:\\windows\\system32"},
        {"C:\\Vantrel.exe", false, "C:\\;C:\\windows\\system32"},
        {"\\\\server\\share\\Vantrel.exe", false, "\\\\server\\share;C:\\windows\\system32"},
        {"C:\\Mail\xE9s\\Vantrel.exe", false, "C:\\Mail\xE9s;C:\\windows\\system32"},
        // A trail byte 0x5C in the program's own name is not the folder's end.
        {"C:\\\x83\x5C\\V\x83\x5C.exe", true, "C:\\\x83\x5C;C:\\windows\\system32"},
        {"C:\\\x83\x5C\\V\x83\x5C.exe", false, "C:\\\x83\x5C\\V\x83;C:\\windows\\system32"},
        {"Vantrel.exe", false, nullptr},
        {"\\Vantrel.exe", false, nullptr},
        {"", false, nullptr},
        {nullptr, false, nullptr},
        // A ';' would make two folders of one, the second relative to the current folder.
        {"C:\\a;b\\Vantrel.exe", false, nullptr},
        {"C:\\a\\b;.exe", false, "C:\\a;C:\\windows\\system32"},
    };
    LeadByteTable cp932, single;
    FillCodePage932LeadBytes(&cp932);
    FillSingleByteLeadBytes(&single);
    for (const auto& c : cases) {
        char path[600];
        const bool formed = BuildLibrarySearchPath(c.modulePath, "C:\\windows\\system32", c.cp932 ? &cp932 : &single,
                                                  path, sizeof path);
        const std::string shown = c.modulePath != nullptr ? c.modulePath : "(null)";
        EXPECT_EQ(formed, c.searchPath != nullptr) << shown;
        EXPECT_EQ(std::string(path), c.searchPath != nullptr ? c.searchPath : "") << shown;
    }
}

TEST(LibrarySearchPath, RefusesWhatDoesNotFitAndAnEmptySystemFolder)
{
    const std::string folder = "C:\\" + std::string(250, 'f');
    const std::string module = folder + "\\Vantrel.exe";
    const std::string system = "C:\\windows\\system32";
    const size_t exact = folder.size() + 1 + system.size() + 1;
    const struct {
        size_t capacity;
        const char* systemFolder;
        bool built;
    } cases[] = {{exact, system.c_str(), true}, {exact - 1, system.c_str(), false}, {4, system.c_str(), false},
                 {0, system.c_str(), false},     {exact, "", false},                 {exact, nullptr, false}};
    for (const auto& c : cases) {
        std::string path(exact + 8, 'x');
        const bool formed = BuildLibrarySearchPath(module.c_str(), c.systemFolder, nullptr, &path[0], c.capacity);
        EXPECT_EQ(formed, c.built) << "capacity " << c.capacity;
        if (c.built) {
            EXPECT_EQ(std::string(path.c_str()), folder + ";" + system);
        } else if (c.capacity != 0) {
            EXPECT_EQ(path[0], '\0') << "capacity " << c.capacity;
        }
        EXPECT_EQ(path[c.capacity], 'x') << "written past capacity " << c.capacity;
    }
}
