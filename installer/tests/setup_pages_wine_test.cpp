// The setup's and the uninstaller's pages as a user meets them under Wine: each page is walked with
// its default button, read (every control's text, the details list) and kept as a PNG picture under
// the build's installer/pages/, so that the pages can be looked at after a change.
#include "release_rig.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <set>

namespace {

const std::string kInstallDir = "C:\\Program Files\\Vantrel";
// The NSIS pages' controls: the outer window's Next (Install, Uninstall, Finish), the progress
// page's status line and details list.
const int kNextButton = 1;
const int kStatusText = 1006;
const int kDetailsList = 1016;

struct PageSeen {
    std::vector<std::string> texts;   // every visible control's text, the outer window's own first
    std::set<std::string> statuses;   // what the status line showed while the page was up
    std::vector<std::string> details; // the details list, where the page has one
    std::string picture;              // the PNG written
};

// ---- PNG, uncompressed (stored deflate blocks): small enough to write here --------------------------

unsigned long Crc32(const std::string& bytes)
{
    unsigned long crc = 0xFFFFFFFFul;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
    }
    return crc ^ 0xFFFFFFFFul;
}

void PutBigEndian(std::string& out, unsigned long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* kind, const std::string& data)
{
    PutBigEndian(out, static_cast<unsigned long>(data.size()));
    std::string body = std::string(kind, 4) + data;
    out += body;
    PutBigEndian(out, Crc32(body));
}

// rgb: top row first, 3 bytes a pixel.
std::string Png(int width, int height, const std::string& rgb)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
        raw += '\0' + rgb.substr(static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    std::string zlib = "\x78\x01";
    unsigned long a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + n >= raw.size() ? 1 : 0);
        zlib.push_back(static_cast<char>(n & 0xFF));
        zlib.push_back(static_cast<char>(n >> 8));
        zlib.push_back(static_cast<char>(~n & 0xFF));
        zlib.push_back(static_cast<char>((~n >> 8) & 0xFF));
        zlib += raw.substr(at, n);
        if (n == 0)
            break;
    }
    PutBigEndian(zlib, (b << 16) | a);
    std::string header;
    PutBigEndian(header, static_cast<unsigned long>(width));
    PutBigEndian(header, static_cast<unsigned long>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

// The window as it stands on the screen, read through its own DC. Under Wine such a read can come
// back blank (all black) while the window is being drawn, and the screen's can lag behind by a page:
// the picture counts once it is not blank and a second read, of the window or of the screen, agrees.
bool ReadPicture(HWND window, bool fromScreen, int* width, int* height, std::string* rgb);

bool Blank(const std::string& rgb)
{
    size_t black = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        black += rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
    return black * 2 >= rgb.size() / 3;
}

bool SavePicture(HWND window, const std::string& path)
{
    std::string last, rgb, screen;
    int width = 0, height = 0;
    for (int attempt = 0; attempt < 100; ++attempt, Sleep(100)) {
        if (!ReadPicture(window, false, &width, &height, &rgb))
            return false;
        if (Blank(rgb))
            continue;
        if (rgb != last && (!ReadPicture(window, true, &width, &height, &screen) || screen != rgb)) {
            last = rgb;
            continue;
        }
        WriteWholeFile(path, Png(width, height, rgb));
        return FileExists(path);
    }
    return false;
}

bool ReadPicture(HWND window, bool fromScreen, int* widthOut, int* heightOut, std::string* rgbOut)
{
    RECT rect = {};
    if (!GetWindowRect(window, &rect))
        return false;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = fromScreen ? GetDC(nullptr) : GetWindowDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool done = false;
    if (memory != nullptr && bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        done = BitBlt(memory, 0, 0, width, height, screen, fromScreen ? rect.left : 0, fromScreen ? rect.top : 0,
                      SRCCOPY) != 0;
        SelectObject(memory, old);
    }
    if (done) {
        std::string rgb;
        const unsigned char* p = static_cast<const unsigned char*>(bits);
        for (int i = 0; i < width * height; ++i, p += 4)
            rgb += std::string{static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
        *widthOut = width;
        *heightOut = height;
        rgbOut->swap(rgb);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    if (memory != nullptr)
        DeleteDC(memory);
    ReleaseDC(fromScreen ? nullptr : window, screen);
    return done;
}

// ---- Reading the wizard ----------------------------------------------------------------------------

std::string TextOf(HWND window)
{
    char text[8192] = "";
    int n = static_cast<int>(SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                                                 SMTO_ABORTIFHUNG, 2000, nullptr));
    return std::string(text, n > 0 ? static_cast<size_t>(lstrlenA(text)) : 0);
}

BOOL CALLBACK CollectText(HWND child, LPARAM param)
{
    if (IsWindowVisible(child)) {
        std::string text = TextOf(child);
        if (!text.empty())
            reinterpret_cast<std::vector<std::string>*>(param)->push_back(text);
    }
    return TRUE;
}

// The details list of another process: its items are read through a buffer in that process.
std::vector<std::string> ListItems(HWND list)
{
    std::vector<std::string> items;
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr)
        return items;
    const SIZE_T textSize = 1024;
    char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + textSize, MEM_COMMIT, PAGE_READWRITE));
    if (remote != nullptr) {
        int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            LVITEMA item = {};
            item.iSubItem = 0;
            item.pszText = remote + sizeof item;
            item.cchTextMax = static_cast<int>(textSize);
            char text[1024] = "";
            if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
                SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote)) >= 0 &&
                ReadProcessMemory(process, remote + sizeof item, text, sizeof text - 1, nullptr))
                items.push_back(text);
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return items;
}

// A wizard: a visible dialog with a page, a dialog of its own, inside. Message boxes have none.
struct WizardSearch {
    HWND wizard;
};

BOOL CALLBACK FindWizard(HWND window, LPARAM param)
{
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window) &&
        FindWindowExA(window, nullptr, "#32770", nullptr) != nullptr) {
        reinterpret_cast<WizardSearch*>(param)->wizard = window;
        return FALSE;
    }
    return TRUE;
}

HWND Wizard()
{
    WizardSearch search = {nullptr};
    EnumWindows(FindWizard, reinterpret_cast<LPARAM>(&search));
    return search.wizard;
}

// Walks the wizard that the command shows, page by page, pressing each page's default button once
// it is enabled; the pictures go to folder as <prefix>-<n>.png. Returns when no wizard is left.
std::vector<PageSeen> WalkPages(const std::string& commandLine, const std::string& folder, const std::string& prefix)
{
    std::vector<PageSeen> pages;
    SetBoxesClosed(false);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    // Without a console, as Explorer starts it: the check that the finish page runs then opens its own
    // and waits for Enter.
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "not started: " << commandLine;
        SetBoxesClosed(true);
        return pages;
    }
    CloseHandle(process.hThread);
    HWND shownPage = nullptr;
    DWORD start = GetTickCount(), lastWizard = GetTickCount();
    while (GetTickCount() - start < 180000) {
        HWND wizard = Wizard();
        if (wizard == nullptr) {
            // Between the uninstaller's start and its copy's wizard, or after the last page.
            if (GetTickCount() - lastWizard > 15000 ||
                (!pages.empty() && WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 &&
                 GetTickCount() - lastWizard > 3000))
                break;
            Sleep(20);
            continue;
        }
        lastWizard = GetTickCount();
        HWND page = FindWindowExA(wizard, nullptr, "#32770", nullptr);
        HWND next = GetDlgItem(wizard, kNextButton);
        if (page != shownPage) {
            shownPage = page;
            pages.push_back(PageSeen());
        }
        PageSeen& seen = pages.back();
        HWND status = GetDlgItem(page, kStatusText);
        if (status != nullptr && IsWindowVisible(status))
            seen.statuses.insert(TextOf(status));
        if (next == nullptr || !IsWindowEnabled(next) || !IsWindowVisible(next)) {
            Sleep(5);
            continue;
        }
        // Settled: painted, and done with its work.
        Sleep(400);
        if (FindWindowExA(wizard, nullptr, "#32770", nullptr) != page)
            continue;
        seen.texts = {TextOf(wizard)};
        EnumChildWindows(wizard, CollectText, reinterpret_cast<LPARAM>(&seen.texts));
        if (status != nullptr && IsWindowVisible(status))
            seen.statuses.insert(TextOf(status));
        HWND list = GetDlgItem(page, kDetailsList);
        if (list != nullptr && IsWindowVisible(list))
            seen.details = ListItems(list);
        seen.picture = folder + "\\" + prefix + "-" + std::to_string(pages.size()) + ".png";
        EXPECT_TRUE(SavePicture(wizard, seen.picture)) << seen.picture;
        PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(kNextButton, BN_CLICKED), reinterpret_cast<LPARAM>(next));
        // The next page, or the wizard's end.
        for (DWORD wait = GetTickCount(); GetTickCount() - wait < 10000; Sleep(10))
            if (!IsWindow(wizard) || FindWindowExA(wizard, nullptr, "#32770", nullptr) != page)
                break;
    }
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hProcess);
    SetBoxesClosed(true);
    TakeBoxes();
    return pages;
}

std::string AllTexts(const PageSeen& page)
{
    return Join(page.texts, "\n");
}

bool Holds(const PageSeen& page, const std::string& text)
{
    return AllTexts(page).find(text) != std::string::npos;
}

std::string Folder(const char* relative)
{
    std::string folder = FromBin(relative);
    CreateDirectoryA(folder.substr(0, folder.rfind('\\')).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// The uninstaller's copy removes the folder last, after its wizard has gone.
void ExpectUninstalled()
{
    for (DWORD start = GetTickCount(); FileExists(kInstallDir) && GetTickCount() - start < 30000;)
        Sleep(50);
    EXPECT_FALSE(FileExists(kInstallDir)) << Join(ListDir(kInstallDir));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupUninstallKey));
    ExpectNoStartMenuEntries(StartMenuPrograms());
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

// Both wizards from the first page to the last, each page with its default: the setup replaces
// Wine's own default mail client and runs the check it offers at the end, and the uninstaller says
// before and after what becomes of the default. Corvenu is there, so no warning comes first.
TEST(SetupPages, EveryPageOfTheSetupAndTheUninstallerReadsAsItShould)
{
    InstallCorvenu(FreshDir("corvenu"));
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    for (REGSAM view : Views())
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
    const std::string pictures = Folder(PAGES_FROM_BIN) + (OnWow64() ? "\\wow64" : "\\win32");
    CreateDirectoryA(pictures.c_str(), nullptr);

    std::vector<PageSeen> setup = WalkPages("\"" + FromBin(SETUP_FROM_BIN) + "\" /D=" + kInstallDir, pictures, "setup");
    ASSERT_EQ(setup.size(), 6u) << "welcome, licence, folder, options, progress, finish";
    EXPECT_TRUE(Holds(setup[0], "Vantrel " RELEASE_VERSION)) << AllTexts(setup[0]);
    EXPECT_TRUE(Holds(setup[0], "Install Corvenu first")) << AllTexts(setup[0]);
    EXPECT_TRUE(Holds(setup[1], "License Agreement")) << AllTexts(setup[1]);
    EXPECT_TRUE(Holds(setup[1], FirstLine(ReadWholeFile(FromBin(LICENSE_FROM_BIN))))) << AllTexts(setup[1]);
    EXPECT_TRUE(Holds(setup[1], "LICENSE.txt")) << AllTexts(setup[1]);
    EXPECT_TRUE(Holds(setup[2], kInstallDir)) << AllTexts(setup[2]);
    EXPECT_TRUE(Holds(setup[3], "Choose Components")) << AllTexts(setup[3]);
    // The status line names steps, never a helper's raw count ("Size:183 Kb  Files:4  Folders:0").
    for (const std::string& status : setup[4].statuses)
        EXPECT_EQ(status.find("Folders:"), std::string::npos) << status;
    EXPECT_NE(std::find(setup[4].details.begin(), setup[4].details.end(), "Completed"), setup[4].details.end())
        << Join(setup[4].details, "\n");
    // The finish page's options, in their order: Default apps and the check ticked, the guide not.
    const std::string finish = AllTexts(setup[5]);
    size_t defaultApps = finish.find("Choose Vantrel for mailto links in Default apps");
    size_t check = finish.find("Check the mail set-up");
    size_t guide = finish.find("Open the user guide");
    EXPECT_TRUE(defaultApps != std::string::npos && check != std::string::npos && guide != std::string::npos &&
                defaultApps < check && check < guide)
        << finish;
    EXPECT_TRUE(EndTheStartedCheck(10000)) << "the finish page did not run VantrelCheck.exe";
    EXPECT_EQ(std::find(setup[4].details.begin(), setup[4].details.end(),
                        "Corvenu was not found (HKLM\\SOFTWARE\\NUVELT\\CORVENU\\Setup, InstallFolder); installing anyway."),
              setup[4].details.end());
    for (const PageSeen& page : setup)
        EXPECT_EQ(AllTexts(page).find("Nullsoft"), std::string::npos) << AllTexts(page);
    EXPECT_TRUE(FileExists(kInstallDir + "\\LICENSE.txt"));
    ExpectStartMenuEntries(kInstallDir, StartMenuPrograms());

    std::vector<PageSeen> uninstall = WalkPages("\"" + kInstallDir + "\\uninstall.exe\"", pictures, "uninstall");
    ASSERT_EQ(uninstall.size(), 2u) << "confirmation, progress";
    EXPECT_TRUE(Holds(uninstall[0], "Vantrel is the default mail program: \"" + kOtherClient +
                                        "\", the default before it, becomes the default again."))
        << AllTexts(uninstall[0]);
    // Each default as the packages' log tells it: the machine's is given back, the user's had none
    // before the setup and goes.
    std::vector<std::string> told;
    std::copy_if(uninstall[1].details.begin(), uninstall[1].details.end(), std::back_inserter(told),
                 [](const std::string& line) { return line.rfind("Vantrel: ", 0) == 0; });
    std::vector<std::string> expected = {"Vantrel: HKLM\\SOFTWARE\\Clients\\Mail is given back to " + kOtherClient + "."};
    if (OnWow64())
        expected.push_back("Vantrel: HKLM\\SOFTWARE\\Clients\\Mail (64-bit view) is given back to " + kOtherClient + ".");
    expected.push_back("Vantrel: HKCU\\Software\\Clients\\Mail named Vantrel; that default is removed.");
    EXPECT_EQ(Join(told, "\n"), Join(expected, "\n")) << Join(uninstall[1].details, "\n");
    ExpectUninstalled();
}

// The confirmation where Vantrel is not the default: another client's default stays, and the list
// says that it is kept.
TEST(SetupPages, TheUninstallerKeepsAnotherClientsDefaultAndSaysSo)
{
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
    ASSERT_EQ(RunWatched("\"" + FromBin(SETUP_FROM_BIN) + "\" /S /DEFAULTMAIL=0 /D=" + kInstallDir, 120000).exitCode, 0u);
    for (REGSAM view : Views())
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
    const std::string pictures = Folder(PAGES_FROM_BIN) + (OnWow64() ? "\\wow64" : "\\win32");
    CreateDirectoryA(pictures.c_str(), nullptr);

    std::vector<PageSeen> uninstall = WalkPages("\"" + kInstallDir + "\\uninstall.exe\"", pictures, "uninstall-kept");
    ASSERT_EQ(uninstall.size(), 2u);
    EXPECT_TRUE(Holds(uninstall[0], "The default mail program, \"" + kOtherClient + "\", stays as it is."))
        << AllTexts(uninstall[0]);
    std::vector<std::string> told;
    std::copy_if(uninstall[1].details.begin(), uninstall[1].details.end(), std::back_inserter(told),
                 [](const std::string& line) { return line.rfind("Vantrel: ", 0) == 0; });
    std::vector<std::string> expected = {"Vantrel: HKLM\\SOFTWARE\\Clients\\Mail names " + kOtherClient + "; it is kept."};
    if (OnWow64())
        expected.push_back("Vantrel: HKLM\\SOFTWARE\\Clients\\Mail (64-bit view) names " + kOtherClient + "; it is kept.");
    expected.push_back("Vantrel: HKCU\\Software\\Clients\\Mail had no default; it is kept so.");
    EXPECT_EQ(Join(told, "\n"), Join(expected, "\n")) << Join(uninstall[1].details, "\n");
    for (REGSAM view : Views())
        EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kMailClients, nullptr, view).data.find(kOtherClient) == 0) << ViewName(view);
    ExpectUninstalled();
}
