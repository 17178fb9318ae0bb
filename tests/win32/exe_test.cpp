// trio.exe as the cross-build makes it: a 32-bit GUI program that needs only system DLLs and
// carries exactly one icon group, built from assets/pictures/trio.ico, and one version record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "pe_file.hpp"

namespace win32_test {
namespace {

constexpr int iconType = 3;
constexpr int iconGroupType = 14;
constexpr int versionType = 16;
// 0x0410 in hexadecimal, the form in which the version record spells it.
constexpr int italian = 1040;

const PeFile& trio() {
    // The file is read on the first call and then kept, so pointers into its resources stay valid
    // for the whole run. If reading throws, the calling test fails and the next call tries again.
    static const PeFile file = readPeFile(trioExe());
    return file;
}

// The pointers refer to the resources held by trio(), in the order of the resource tree; nothing
// is copied.
std::vector<const Resource*> resourcesOf(int type) {
    std::vector<const Resource*> found;
    for (const Resource& r : trio().resources)
        if (r.type == type) found.push_back(&r);
    return found;
}

TEST(TrioExe, IsA32BitGuiProgramThatImportsOnlySystemDlls) {
    EXPECT_EQ(trio().machine, 0x14c) << "i386";
    EXPECT_EQ(trio().optionalMagic, 0x10b) << "PE32";
    EXPECT_EQ(trio().subsystem, 2) << "Windows GUI";
    // Without this check a file with no imports would pass the loop below untested.
    EXPECT_FALSE(trio().imports.empty());
    // Taken by value because the name is lowercased in place: Windows ignores case in DLL names,
    // and the file keeps whatever spelling the linker used.
    for (std::string dll : trio().imports) {
        std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::tolower(c); });
        // A compiler's own runtime DLL would fail here, as it is not part of Windows. Names
        // starting with api-ms-win- are Windows API sets, too many to list singly.
        const bool system = dll == "kernel32.dll" || dll == "user32.dll" || dll == "gdi32.dll" || dll == "msvcrt.dll" ||
                            dll.starts_with("api-ms-win-");
        EXPECT_TRUE(system) << dll << " is not a system DLL";
    }
}

TEST(TrioExe, CarriesOnlyTheIconGroupItsThreeIconsAndTheVersionRecordAllInItalian) {
    // Comparing the whole map also catches unexpected kinds: any other type, or a named one
    // counted under -1, adds a key and breaks equality.
    std::map<int, int> countByType;
    for (const Resource& r : trio().resources) {
        ++countByType[r.type];
        EXPECT_EQ(r.language, italian) << "resource of type " << r.type << ", name " << r.name;
    }
    EXPECT_EQ(countByType, (std::map<int, int>{{iconType, 3}, {iconGroupType, 1}, {versionType, 1}}));
}

// The images of an icon file, in its order.
std::vector<Bytes> iconFileImages(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, and u16 then throws at the count below.
    const Bytes file{std::istreambuf_iterator<char>(in), {}};
    std::vector<Bytes> images;
    for (std::size_t i = 0; i < u16(file, 4); ++i) {
        // A 6-byte header is followed by 16-byte entries, so entry 1 starts at 22. Each gives the
        // size of its image at 8 and the image's place in the file at 12.
        const std::size_t entry = 6 + i * 16;
        const std::size_t size = u32(file, entry + 8);
        const std::size_t offset = u32(file, entry + 12);
        images.emplace_back(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + size));
    }
    return images;
}

TEST(TrioExe, IconGroupHoldsTheThreeImagesOfTheIconFile) {
    const std::vector<const Resource*> groups = resourcesOf(iconGroupType);
    ASSERT_EQ(groups.size(), 1u);
    // The group resource is only a directory: the images are separate resources of type 3, found
    // through the ids in its entries.
    const Bytes& group = groups[0]->data;
    struct Image {
        int width, height, colours, bitsPerPixel;
    };
    const Image expected[] = {{32, 32, 2, 1}, {32, 32, 16, 4}, {16, 16, 16, 4}};
    ASSERT_EQ(u16(group, 2), 1) << "an icon group, not a cursor group";
    ASSERT_EQ(u16(group, 4), std::size(expected));
    const std::vector<Bytes> fileImages = iconFileImages(TRIO_ICON);
    ASSERT_EQ(fileImages.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        // Entries here take 14 bytes, not the icon file's 16, because they end in a 2-byte
        // resource id where the file has a 4-byte offset. Entry 2 starts at 6+2*14=34.
        const std::size_t entry = 6 + i * 14;
        EXPECT_EQ(group[entry], expected[i].width);
        EXPECT_EQ(group[entry + 1], expected[i].height);
        // The colour count is a single byte, which cannot hold 256; the format writes 0 instead.
        EXPECT_EQ(group[entry + 2], expected[i].colours == 256 ? 0 : expected[i].colours);
        EXPECT_EQ(u16(group, entry + 6), expected[i].bitsPerPixel);
        const int id = u16(group, entry + 12);
        const std::vector<const Resource*> icons = resourcesOf(iconType);
        const auto icon = std::find_if(icons.begin(), icons.end(), [&](const Resource* r) { return r->name == id; });
        // Must stop the test here, since the iterator is dereferenced next.
        ASSERT_NE(icon, icons.end()) << "no icon " << id;
        const Bytes& image = (*icon)->data;
        EXPECT_EQ(u32(group, entry + 8), image.size());
        // The image's own bitmap header: width, twice the height (picture and mask), depth.
        EXPECT_EQ(u32(image, 4), static_cast<std::uint32_t>(expected[i].width));
        // A 32-pixel icon therefore states 64.
        EXPECT_EQ(u32(image, 8), static_cast<std::uint32_t>(2 * expected[i].height));
        EXPECT_EQ(u16(image, 14), expected[i].bitsPerPixel);
        // A plain truth check, so that a mismatch does not print both images byte by byte.
        EXPECT_TRUE(image == fileImages[i]) << "differs from the icon file's image";
    }
}

TEST(TrioExe, VersionRecordGivesVersion1_00OfTrioInItalianWithUnicodeTexts) {
    const std::vector<const Resource*> records = resourcesOf(versionType);
    ASSERT_EQ(records.size(), 1u);
    const VersionNode root = readVersionRecord(records[0]->data);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");

    const Bytes& fixed = root.value;
    // The fixed part is 13 fields of 4 bytes. Checked first, because the reads below throw on a
    // shorter value.
    ASSERT_EQ(fixed.size(), 52u);
    EXPECT_EQ(u32(fixed, 0), 0xFEEF04BDu);
    // Each version is two 32-bit numbers with two 16-bit parts each: 0x00010000 is major 1, minor
    // 0, and the number after it holds the last two parts.
    EXPECT_EQ(u32(fixed, 8), 0x00010000u) << "file version 1.0";
    EXPECT_EQ(u32(fixed, 12), 0u) << "file version .0.0";
    EXPECT_EQ(u32(fixed, 16), 0x00010000u) << "product version 1.0";
    EXPECT_EQ(u32(fixed, 20), 0u) << "product version .0.0";
    EXPECT_EQ(u32(fixed, 32), 0x00000004u) << "VOS__WINDOWS32";
    EXPECT_EQ(u32(fixed, 36), 0x00000001u) << "VFT_APP";

    // The two children are looked up by key, so their order in the record does not matter.
    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode* strings = root.child("StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    const VersionNode& table = strings->children[0];
    EXPECT_EQ(table.key, "041004B0") << "language 1040, code page 1200";
    // Collected in a map so that the order of the strings is free, while a missing, extra or
    // changed one still fails.
    std::map<std::string, std::string> texts;
    for (const VersionNode& text : table.children) {
        EXPECT_TRUE(text.isText) << text.key;
        texts[text.key] = text.text;
    }
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"CompanyName", "The trio project"},
                                                          {"FileDescription", "trio"},
                                                          {"FileVersion", "1.00"},
                                                          {"InternalName", "trio"},
                                                          {"OriginalFilename", "trio.exe"},
                                                          {"ProductName", "trio"},
                                                          {"ProductVersion", "1.00"}}));

    const VersionNode* variables = root.child("VarFileInfo");
    ASSERT_NE(variables, nullptr);
    const VersionNode* translation = variables->child("Translation");
    ASSERT_NE(translation, nullptr);
    // The same pair as the table's key, but stored as two little-endian 16-bit numbers: 10 04 is
    // 0x0410 and B0 04 is 0x04B0.
    EXPECT_EQ(translation->value, (Bytes{0x10, 0x04, 0xB0, 0x04})) << "0x410, 1200";
}

}  // namespace
}  // namespace win32_test
