// The resource compiler run as the build runs it: a broken script must fail
// with the original file and line, exit code 1 and no output left behind; a
// sound one must name every input in its depfile so that edits rebuild.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kCompiler = std::string(TESMAR_BINARY_DIR) + "/tools/rc/tesmar_rc";
// Stands before kFixtures, which is built from it: within one file such globals are initialised
// from top to bottom.
const std::string kSource = TESMAR_SOURCE_DIR;
const std::string kFixtures = kSource + "/tests/platform/fixtures";

struct RunResult {
    // Stays -1 when the compiler could not be started or was ended by a signal. No exit code is
    // negative, so comparisons with 0, 1 or 2 then fail.
    int exitCode = -1;
    std::string output;  // stderr and stdout together
};

// Each test works in a fresh folder, so an out.cpp left by one test cannot be mistaken for the
// output of another.
class ResCompiler : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        // An array and not a pointer to the literal, because mkdtemp writes the chosen name over
        // the X's.
        char name[] = "/tmp/tesmar_rc_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replaces a file of the same name, which the loops below rely on. Binary mode keeps picture
    // bytes as they are, and the unnamed stream is closed at the end of its statement, so the file
    // is complete before the compiler runs. The full path returned is the one expected in error
    // messages.
    std::string Write(const std::string &file, const std::string &text) {
        std::string path = dir + "/" + file;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The command is a shell line, so extra may hold several arguments, such as an option with its
    // value. 2>&1 is needed because popen passes on standard output only, while error messages may
    // go to stderr.
    RunResult Compile(const std::string &script, const std::string &extra = "") {
        std::string command = kCompiler + " -I" + kSource + "/prog/include -I" + kSource +
                              "/prog/platform --name T -o " + dir + "/out.cpp " + extra + " " +
                              script + " 2>&1";
        RunResult r;
        FILE *p = popen(command.c_str(), "r");
        if (p == nullptr) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        // Comes after the output has been read to its end; closing the pipe earlier could stop a
        // compiler that is still writing.
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    bool OutputExists() { return std::filesystem::exists(dir + "/out.cpp"); }
};

// Header lines: the errors below sit after an #include, so their line
// numbers only come out right when the preprocessor's markers are followed.
const char *kHead = "#include \"dlgdefs.h\"\n#include \"styles.h\"\n";  // lines 1-2

TEST_F(ResCompiler, BrokenScriptsNameTheirFileAndLine) {
    // Bodies follow the two lines of kHead. DLG_VOLUME_INFO is 80 and IDC_VOLINFO_WIDTH is 2301 in
    // the headers, so the duplicate cases pair a name with its plain number and show that ids are
    // compared after names are resolved.
    struct Case {
        const char *what;
        std::string body;  // starts on line 3
        int line;
        // Matched as the beginning of the message, so the rest may be left open, as after "(first
        // at ".
        const char *message;
    } cases[] = {
        {"missing comma", "STRINGTABLE\nBEGIN\n  5 \"five\"\n  6 \"six\" 7\nEND\n", 7,
         "expected the string's text, found 'END'"},
        {"name not defined in a header",
         "1 MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&Open\", "
         "IDM_NOT_IN_ANY_HEADER\n  END\nEND\n",
         7, "'IDM_NOT_IN_ANY_HEADER' is not a number"},
        {"string defined twice",
         "STRINGTABLE BEGIN 5 \"a\" END\n\nSTRINGTABLE BEGIN\n 5 \"b\"\nEND\n", 6,
         "string 5 is defined twice (first at "},
        {"dialog defined twice",
         "DLG_VOLUME_INFO DIALOG 0,0,1,1 BEGIN END\n80 DIALOG 0,0,1,1 BEGIN END\n", 4,
         "dialog 80 is defined twice"},
        {"control id used twice",
         "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_VOLINFO_WIDTH, 0, 0, 1, 1\n  EDITTEXT "
         "2301, 0, 0, 1, 1\nEND\n",
         6, "control id 2301 is used twice"},
        {"text not closed", "STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", 5, "text not closed"},
        {"unknown escape", "STRINGTABLE BEGIN\n 1 \"a\\qb\"\nEND\n", 4, "unknown escape \\q"},
        {"nul inside a text", "STRINGTABLE BEGIN\n 1 \"a\\0b\"\nEND\n", 4,
         "a text may not hold a nul character"},
        {"string id out of range", "STRINGTABLE BEGIN\n\n 70000 \"x\"\nEND\n", 5,
         "string id 70000 out of range"},
        {"coordinate out of range", "1 DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n", 3,
         "width 40000 out of range"},
        {"control without VIRTKEY", "1 ACCELERATORS\nBEGIN\n  \"C\", 100, CONTROL\nEND\n", 5,
         "SHIFT and CONTROL need VIRTKEY"},
        {"key given twice",
         "1 ACCELERATORS\nBEGIN\n  \"C\", 100, VIRTKEY, CONTROL\n  \"c\", 101, CONTROL, "
         "VIRTKEY\nEND\n",
         6, "this key is already given command 100 in this table"},
        {"punctuation as a virtual key", "1 ACCELERATORS\nBEGIN\n  \"+\", 100, VIRTKEY\nEND\n", 5,
         "with VIRTKEY the key text must be a letter or a digit"},
        {"unknown menu option", "1 MENU\nBEGIN\n  MENUITEM \"a\", 1, GREYED\nEND\n", 5,
         "unknown menu option"},
        {"unknown control statement",
         "1 DIALOG 0,0,1,1\nBEGIN\n  BUTTON \"a\", 1, 0, 0, 1, 1\nEND\n", 5,
         "expected a control statement or END, found 'BUTTON'"},
        {"unknown resource type", "1 VERSIONINFO\nBEGIN\nEND\n", 3,
         "unknown resource type 'VERSIONINFO'"},
        {"block not ended", "1 MENU\nBEGIN\n  MENUITEM \"a\", 1\n", 6,
         "expected MENUITEM, POPUP or END, found the end"},
        {"division by zero", "STRINGTABLE BEGIN (4 / (2 - 2)) \"x\" END\n", 3, "division by zero"},
        {"unexpected character", "STRINGTABLE BEGIN\n 1 @ \"x\"\nEND\n", 4,
         "unexpected character '@'"},
        {"line after a long comment",
         "/* one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\neleven\ntwelve */\n1 "
         "BOGUS\n",
         15, "unknown resource type 'BOGUS'"},
        {"missing picture", "1 BITMAP \"nothing_here.bmp\"\n", 3, "cannot open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string script = Write("bad.rc", kHead + c.body);
        // Planted so that the check at the end of the round proves that a failed run deletes the
        // old file. Without it, a compiler that merely wrote nothing would pass, and a build could
        // go on with outdated tables.
        std::ofstream(dir + "/out.cpp") << "stale tables";  // an earlier run's output
        RunResult r = Compile(script);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        // Place and message are searched for as one text, so the right message at the wrong line
        // fails.
        std::string where = script + ":" + std::to_string(c.line) + ": error: ";
        EXPECT_NE(r.output.find(where + c.message), std::string::npos)
            << "expected \"" << where << c.message << "\" in:\n"
            << r.output;
        EXPECT_FALSE(OutputExists());
    }
}

TEST_F(ResCompiler, ErrorInAnIncludedFileNamesThatFile) {
    std::string part = Write("part.rc", "STRINGTABLE\nBEGIN\n  1, oops\nEND\n");
    // part.rc is named without a folder and is found beside the script that includes it; the error
    // must still give its full path.
    std::string script = Write("main.rc", std::string(kHead) + "#include \"part.rc\"\n");
    RunResult r = Compile(script);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(part + ":3: error: expected the string's text, found 'oops'"),
              std::string::npos)
        << r.output;

    // Back in the including file the lines are its own again.
    Write("part.rc", "STRINGTABLE BEGIN\n 1 \"fine\"\nEND\n");
    script =
        Write("main.rc", std::string(kHead) +
                             "#include \"part.rc\"\n\n1 MENU\nBEGIN\n MENUITEM \"x\" 5\nEND\n");
    r = Compile(script);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(script + ":7: error: expected ','"), std::string::npos) << r.output;
}

TEST_F(ResCompiler, BrokenPicturesFailTheBuild) {
    std::ifstream in(kFixtures + "/res_picture24.bmp", std::ios::binary);
    // The extra parentheses round the first argument keep this from being read as the declaration
    // of a function.
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops the test if the fixture could not be read, and keeps the patched offsets and the cuts
    // below inside the text.
    ASSERT_GT(good.size(), 60u);
    std::string fourBit = good;
    // Bytes 28 and 30 are the low bytes of the bit depth and of the compression in a BMP header;
    // the file is otherwise left intact, so each case fails for one reason.
    fourBit[28] = 4;
    std::string compressed = good;
    compressed[30] = 2;  // 4-bit run-length: not a depth the program draws
    // The 20 bytes of "too short" still begin with a proper signature but cannot hold a whole
    // header, and they get the same message as a file of another format.
    struct Case {
        const char *what;
        std::string bytes;
        const char *kind;
        const char *message;
    } cases[] = {
        {"truncated pixels", good.substr(0, good.size() - 5), "BITMAP",
         "BMP pixel data runs past the end"},
        {"not a BMP", "GIF89a" + good, "BITMAP", "not a BMP file"},
        {"too short", good.substr(0, 20), "ICON", "not a BMP file"},
        {"unsupported depth", fourBit, "BITMAP", "BMP with 4 bits per pixel"},
        {"unsupported compression", compressed, "BITMAP", "unsupported BMP compression 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string picture = Write("broken.bmp", c.bytes);
        std::string script = Write("pic.rc", std::string("\n\n12 ") + c.kind + " \"broken.bmp\"\n");
        RunResult r = Compile(script);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(script + ":3: error: \"" + picture + "\": " + c.message),
                  std::string::npos)
            << r.output;
        EXPECT_FALSE(OutputExists());
    }

    // Run-length data is fine for a bitmap but not for an icon, whose
    // transparent pixels are found one by one.
    std::string bitmap = Write("rle.rc", "1 BITMAP \"" + kFixtures + "/res_picture_rle8.bmp\"\n");
    // The same picture passes as a bitmap, so the failure that follows is due to the ICON keyword
    // alone.
    EXPECT_EQ(Compile(bitmap).exitCode, 0);
    std::string icon = Write("rle.rc", "1 ICON \"" + kFixtures + "/res_picture_rle8.bmp\"\n");
    RunResult r = Compile(icon);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("an icon must not be run-length encoded"), std::string::npos)
        << r.output;
}

TEST_F(ResCompiler, PreprocessorFailureStopsTheBuild) {
    std::string script = Write("bad.rc", "#include \"no_such_header.h\"\n1 MENU BEGIN END\n");
    RunResult r = Compile(script);
    EXPECT_EQ(r.exitCode, 1);
    // Only the place and the header's name are looked for, because the rest of the wording is the
    // preprocessor's own.
    EXPECT_NE(r.output.find(script + ":1:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no_such_header.h"), std::string::npos) << r.output;
    EXPECT_FALSE(OutputExists());
}

TEST_F(ResCompiler, DepfileNamesHeadersAndPictures) {
    std::string script =
        Write("good.rc", std::string(kHead) + "1 ICON \"" + kFixtures + "/res_icon24.bmp\"\n" +
                             "STRINGTABLE BEGIN IDM_FIRST \"x\" END\n");
    // The headers come in through kHead, but the picture is named in an ICON statement, which the
    // preprocessor does not follow, so the compiler has to add it to the list itself.
    RunResult r = Compile(script, "--depfile " + dir + "/out.d");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(OutputExists());
    std::ifstream in(dir + "/out.d");
    std::stringstream dep;
    dep << in.rdbuf();
    std::string text = dep.str();
    // rfind from position 0 can match only at the very start: the depfile must open with the
    // output as its target.
    EXPECT_EQ(text.rfind(dir + "/out.cpp:", 0), 0u) << text;
    for (const std::string &input :
         {script, kSource + "/prog/include/dlgdefs.h", kSource + "/prog/platform/styles.h",
          kFixtures + "/res_icon24.bmp"})
        EXPECT_NE(text.find(input), std::string::npos) << input << " missing from\n" << text;
}

TEST_F(ResCompiler, BadCommandLines) {
    const std::string out = " -o " + dir + "/out.cpp";
    // A wrong command line gives exit code 2, apart from the 1 of a faulty script. No test writes
    // an x.rc, so these cases must not be reported as a script that cannot be read.
    const std::string cases[] = {
        "--name T" + out,                    // no script
        "--name T" + out + " --bogus x.rc",  // unknown option
        "--name 9lives" + out + " x.rc",     // a table name that is no identifier
        out + " x.rc",                       // no table name
        "--name T x.rc",                     // no output
    };
    for (const std::string &args : cases) {
        // Compile is of no use here, since it supplies the very options these cases leave out.
        FILE *p = popen((kCompiler + " " + args + " 2>&1").c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[512];
        // The output is read and dropped so that the compiler can finish writing before the pipe
        // is closed.
        while (fread(buf, 1, sizeof buf, p) > 0) {
        }
        int status = pclose(p);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << args;
    }
}

}  // namespace
