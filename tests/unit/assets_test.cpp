// The committed pictures and icon are exactly what the asset generator draws.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty vector.
std::vector<char> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Assets, TheGeneratorReproducesTheCommittedFilesByteForByte) {
    // The process id keeps test runs at the same time out of each other's directory.
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("trio-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    const std::string command = std::string(DRAW_ASSETS) + " " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"own0.bmp", "own1.bmp", "own2.bmp", "gathering.bmp", "trio.ico"}) {
        const std::vector<char> committed = readAll(std::filesystem::path(COMMITTED_PICTURES) / name);
        // Without this check, a picture missing on both sides would compare equal.
        ASSERT_FALSE(committed.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps the bytes out of the failure message, and the loop
        // goes on to the remaining files.
        EXPECT_TRUE(committed == readAll(out / name)) << name << " differs from what the generator draws";
    }
    std::filesystem::remove_all(out);
}

}  // namespace
