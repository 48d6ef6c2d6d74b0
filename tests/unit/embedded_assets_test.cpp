// Every file of assets/ is carried inside the program with its exact bytes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "embedded_assets.h"

namespace {

// Compares the embedded table with this directory in both directions. The first pass opens the
// file behind each table entry, compares size and bytes, and collects the names; the second walks
// the directory and looks up each file of an embedded kind among them.
const std::string assetDir = std::string(CATHODE_SOURCE_DIR) + "/assets/";

bool isEmbeddedKind(const std::string& name) {
    for (const char* ext : {".ogg", ".bin", ".idx", ".pal"}) {
        const size_t n = std::strlen(ext);
        // The name must be longer than the extension, which also keeps the subtraction from
        // wrapping below zero.
        if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) return true;
    }
    return false;
}

TEST(EmbeddedAssets, EachObjectHoldsItsFileExactly) {
    std::set<std::string> embedded;
    // An entry with a null name ends the table.
    for (const EmbeddedAsset* a = embeddedAssets; a->name != nullptr; ++a) {
        embedded.insert(a->name);
        std::ifstream in(assetDir + a->name, std::ios::binary);
        ASSERT_TRUE(in) << a->name;
        const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Sizes must agree first, since memcmp reads the file's length from both sides.
        ASSERT_EQ(static_cast<size_t>(a->end - a->begin), file.size()) << a->name;
        EXPECT_EQ(std::memcmp(a->begin, file.data(), file.size()), 0) << a->name;
    }

    // And no file of an embedded kind is missing from the program.
    DIR* dir = opendir(assetDir.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = readdir(dir)) {
        if (isEmbeddedKind(e->d_name)) {
            EXPECT_EQ(embedded.count(e->d_name), 1u) << e->d_name;
        }
    }
    closedir(dir);
}

}  // namespace
