// The choices behind the capture's files: write strategy per kind, one file
// named twice, link targets, the encoder's words as shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tools/capture/output_rules.h"

// Each mode passes through fileKindOfMode, and the expected kind is then fed to writeStrategyFor,
// so a failure shows which of the two steps broke. Only the file type bits decide: the permission
// bits differ from row to row and must not matter. Block and character devices share one kind.
TEST(OutputRules, WriteStrategyFollowsTheKindOfFile) {
    struct Case { uint32_t mode; FileKind kind; WriteStrategy strategy; };
    const Case cases[] = {
        {S_IFREG | 0644, FileKind::Regular, WriteStrategy::TemporaryAndRename},
        {S_IFDIR | 0755, FileKind::Directory, WriteStrategy::Refuse},
        {S_IFCHR | 0666, FileKind::Device, WriteStrategy::Direct},
        {S_IFBLK | 0660, FileKind::Device, WriteStrategy::Direct},
        {S_IFIFO | 0644, FileKind::Fifo, WriteStrategy::Direct},
        {S_IFSOCK | 0755, FileKind::Socket, WriteStrategy::Refuse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileKindOfMode(c.mode), c.kind) << std::oct << c.mode;
        EXPECT_EQ(writeStrategyFor(c.kind), c.strategy) << std::oct << c.mode;
    }
    // A missing file has no mode to classify, so this kind is checked on its strategy alone; it is
    // written like a regular file.
    EXPECT_EQ(writeStrategyFor(FileKind::Missing), WriteStrategy::TemporaryAndRename);
}

// An existing output is identified by its own device and inode. One yet to be created has no
// inode, so it carries those of its directory plus its new name: d/a.mp4 and d/./a.mp4 both become
// (1, 5, a.mp4) and clash, although the paths differ as text.
TEST(OutputRules, SharedOutputIsOneInodeOrOneNewNameInOneDirectory) {
    const OutputIdentity wav{"--wav", "a.wav", true, 1, 10, ""};
    const OutputIdentity sameInode{"--sheet", "link", true, 1, 10, ""};
    // Inode numbers are unique only within one device, so inode 10 on device 2 is a different file
    // from inode 10 on device 1.
    const OutputIdentity otherDevice{"--sheet", "b", true, 2, 10, ""};
    const OutputIdentity newA{"--video", "d/a.mp4", false, 1, 5, "a.mp4"};
    const OutputIdentity newAAgain{"--wav", "d/./a.mp4", false, 1, 5, "a.mp4"};
    const OutputIdentity newB{"--wav", "d/b.mp4", false, 1, 5, "b.mp4"};
    // Carries the same pair (1, 5) that newA holds for its directory; an existing file and a new
    // name must not match on those numbers alone.
    const OutputIdentity dirInodeAsFile{"--sheet", "d", true, 1, 5, ""};
    struct Case { std::vector<OutputIdentity> outputs; bool shared; size_t first, second; };
    const Case cases[] = {
        {{wav, sameInode}, true, 0, 1},
        {{wav, otherDevice}, false, 0, 0},
        {{newA, newAAgain}, true, 0, 1},
        {{newA, newB}, false, 0, 0},
        {{newA, dirInodeAsFile}, false, 0, 0},
        {{newB, wav, sameInode}, true, 1, 2},
        {{wav}, false, 0, 0},
        {{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        size_t first = 0, second = 0;
        EXPECT_EQ(findSharedOutput(c.outputs, first, second), c.shared) << c.outputs.size();
        // The positions count only when a pair is found. With {newB, wav, sameInode} they are 1
        // and 2, since newB clashes with neither.
        if (c.shared) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(second, c.second);
        }
    }
}

// A relative target is joined to the link's directory, an absolute one replaces the path entirely.
// The ".." stays in the result: dropping "out/.." as text would name another file if out were
// itself a symbolic link.
TEST(OutputRules, LinkTargetsAreReadFromTheLinksDirectory) {
    struct Case { const char* link; const char* target; const char* path; };
    const Case cases[] = {
        {"out/link.wav", "real.wav", "out/real.wav"},
        {"out/link.wav", "../x/real.wav", "out/../x/real.wav"},
        {"link.wav", "real.wav", "real.wav"},
        {"/a/link", "/dev/null", "/dev/null"},
        {"/link", "b", "/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(linkTargetPath(c.link, c.target), c.path) << c.link;
}

TEST(OutputRules, ControlCharactersAreShownEscaped) {
    // The text is a std::string because one row holds a NUL byte, at which a plain C string would
    // end.
    struct Case { std::string text; std::string shown; };
    // Malformed UTF-8 is escaped byte by byte, and so is a well-formed sequence that encodes a
    // control: c2 9b decodes to U+009B. The literals are split after \x9b because the hex escape
    // would otherwise take in the digits 31.
    const Case cases[] = {
        {"plain text: 100%", "plain text: 100%"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"bell\a tab\t cr\r nl\n del\x7f", "bell\\x07 tab\\x09 cr\\x0d nl\\x0a del\\x7f"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5"},  // UTF-8 passes
        {"c1 \xc2\x9b" "31m", "c1 \\xc2\\x9b31m"},       // encoded CSI
        {"raw \x9b" "31m", "raw \\x9b31m"},              // 8-bit CSI
        {"cut \xe2\x80", "cut \\xe2\\x80"},              // truncated sequence
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeControlCharacters(c.text), c.shown) << c.shown;
}

// The temporary name and the real target both turn into the path the user gave, a "file:" prefix
// before them goes, and control characters come out escaped.
TEST(OutputRules, EncoderLinesNameTheFileAsGiven) {
    struct Case { const char* line; const char* temporary; const char* target; const char* path; const char* shown; };
    const Case cases[] = {
        {"file:out/.v.part.mp4: No space left on device", "out/.v.part.mp4", "out/v.mp4", "out/v.mp4",
         "out/v.mp4: No space left on device"},
        {"Error opening out/.v.part.mp4", "out/.v.part.mp4", "out/v.mp4", "out/v.mp4", "Error opening out/v.mp4"},
        // Through a link: neither the partial file nor the link's target shows.
        {"x/.t.part.mp4 and x/t.mp4", "x/.t.part.mp4", "x/t.mp4", "lt.mp4", "lt.mp4 and lt.mp4"},
        {"file:/dev/fifo: Broken pipe\x1b[0m", "", "/dev/fifo", "v.mkv", "v.mkv: Broken pipe\\x1b[0m"},
        {"nothing to replace", "x/.q.part", "x/q", "q", "nothing to replace"},
    };
    for (const Case& c : cases) EXPECT_EQ(encoderLineForUser(c.line, c.temporary, c.target, c.path), c.shown) << c.line;
}

// The input lists one stream type per line; neither the order nor a final newline matters. Only
// video and audio count, so a lone subtitle stream reads as no streams.
TEST(OutputRules, VideoNeedsPictureAndSound) {
    struct Case { const char* types; const char* missing; };
    const Case cases[] = {
        {"video\naudio\n", ""}, {"audio\nvideo", ""}, {"video\n", "no sound stream"},
        {"audio\n", "no video stream"}, {"", "no streams"}, {"subtitle\n", "no streams"},
    };
    for (const Case& c : cases) EXPECT_EQ(missingStreams(c.types), c.missing) << c.types;
}
