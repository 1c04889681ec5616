// The resources of the built Vantrel.exe as the shell and the version tools read them.
#include "vantrel_rig.h"
#include "version_block.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>

namespace {

const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT); // 1041

// The program's version as CMake has it, four parts.
const DWORD kVersion[] = {VANTREL_VERSION_PARTS};
static_assert(sizeof kVersion / sizeof kVersion[0] == 4, "a version block holds four parts");

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
struct GroupIconHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    reinterpret_cast<std::vector<ULONG_PTR>*>(param)->push_back(IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0);
    return TRUE;
}

std::string Resource(HMODULE module, LPCSTR type, WORD id, WORD language)
{
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), language);
    if (found == nullptr)
        return std::string();
    HGLOBAL loaded = LoadResource(module, found);
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
}

class Resources : public testing::Test {
protected:
    void SetUp() override
    {
        path_ = BinDir() + "\\Vantrel.exe";
        module_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << path_;
    }
    void TearDown() override
    {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    std::string path_;
    HMODULE module_ = nullptr;
};

} // namespace

TEST_F(Resources, OneIconGroup101InJapaneseWithTwoImages)
{
    std::vector<ULONG_PTR> groups;
    EnumResourceNamesA(module_, RT_GROUP_ICON, CollectName, reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_EQ(groups, std::vector<ULONG_PTR>{101});
    std::vector<WORD> languages;
    EnumResourceLanguagesA(module_, RT_GROUP_ICON, MAKEINTRESOURCEA(101), CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, std::vector<WORD>{kJapanese});

    const std::string group = Resource(module_, RT_GROUP_ICON, 101, kJapanese);
    ASSERT_EQ(group.size(), sizeof(GroupIconHeader) + 2 * sizeof(GroupIconEntry));
    const GroupIconHeader* header = reinterpret_cast<const GroupIconHeader*>(group.data());
    EXPECT_EQ(header->type, 1);
    ASSERT_EQ(header->count, 2);
    const GroupIconEntry* entries = reinterpret_cast<const GroupIconEntry*>(group.data() + sizeof(GroupIconHeader));
    const struct {
        WORD id;
        int size;
        WORD bits;
        BYTE colours;
    } images[] = {{1, 16, 4, 16}, {2, 32, 8, 0}};
    for (int i = 0; i < 2; ++i) {
        const auto& want = images[i];
        EXPECT_EQ(entries[i].id, want.id) << "entry " << i;
        EXPECT_EQ(entries[i].width, want.size) << "entry " << i;
        EXPECT_EQ(entries[i].height, want.size) << "entry " << i;
        EXPECT_EQ(entries[i].bitCount, want.bits) << "entry " << i;
        EXPECT_EQ(entries[i].colourCount, want.colours) << "entry " << i;
        const std::string image = Resource(module_, RT_ICON, want.id, kJapanese);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER)) << "icon " << want.id;
        EXPECT_EQ(image.size(), entries[i].bytesInRes) << "icon " << want.id;
        const BITMAPINFOHEADER* bitmap = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
        EXPECT_EQ(bitmap->biWidth, want.size) << "icon " << want.id;
        EXPECT_EQ(bitmap->biHeight, 2 * want.size) << "icon " << want.id; // the image and its mask
        EXPECT_EQ(bitmap->biBitCount, want.bits) << "icon " << want.id;
        // Palette, image rows and mask rows, each row padded to four bytes.
        const size_t rowBytes = (want.size * want.bits + 31) / 32 * 4, maskBytes = (want.size + 31) / 32 * 4;
        EXPECT_EQ(image.size(), 40 + (4u << want.bits) + want.size * (rowBytes + maskBytes)) << "icon " << want.id;
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(image.data())),
                                              static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, 0);
        EXPECT_NE(icon, nullptr) << "icon " << want.id << " does not load";
        if (icon != nullptr)
            DestroyIcon(icon);
    }
}

TEST_F(Resources, TheRegisteredIconReferenceFindsTheIcon)
{
    // "path,-101" names the group by its identifier, as the DefaultIcon value does.
    HICON large = nullptr, small = nullptr;
    EXPECT_NE(ExtractIconExA(path_.c_str(), -101, &large, &small, 1), 0u);
    EXPECT_NE(large, nullptr);
    EXPECT_NE(small, nullptr);
    if (large != nullptr)
        DestroyIcon(large);
    if (small != nullptr)
        DestroyIcon(small);
}

TEST_F(Resources, VersionBlockNamesVantrel)
{
    ExpectVersionBlock(path_, {{kVersion[0], kVersion[1], kVersion[2], kVersion[3]},
                               VFT_APP,
                               {{"FileDescription", "Vantrel"},
                                {"InternalName", "Vantrel"},
                                {"OriginalFilename", "Vantrel.exe"},
                                {"CompanyName", "The Vantrel developers"},
                                {"ProductName", "Vantrel"},
                                {"LegalCopyright", "Copyright (C) 2026 The Vantrel developers"},
                                {"Comments", ""},
                                {"LegalTrademarks", ""},
                                {"PrivateBuild", ""},
                                {"SpecialBuild", ""}}});
}
