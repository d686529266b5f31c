// The resource compiler: preprocesses a resource script, checks it and
// writes its tables as C++ source.
//
//   tesmar_rc [--cpp PROGRAM] [-I DIR]... [-D NAME[=VALUE]]... --name SYMBOL
//             [--depfile FILE] -o OUTPUT.cpp SCRIPT.rc
//
// A fault is reported as "file:line: error: message" with the original file
// and line, and the exit code is 1; the output is then left absent, so that
// a build can never go on with tables from an older script.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "rc_emit.h"
#include "rc_lexer.h"
#include "rc_parser.h"
#include "rc_preprocess.h"

#ifndef TESMAR_RC_DEFAULT_CPP
#define TESMAR_RC_DEFAULT_CPP "cc"
#endif

std::string RcErrorText(const RcError &e) {
    return e.pos.file + ":" + std::to_string(e.pos.line) + ": error: " + e.what();
}

namespace {

struct Options {
    std::string cpp = TESMAR_RC_DEFAULT_CPP;
    std::vector<std::string> cppFlags;
    std::string name;
    std::string output;
    std::string depfile;
    std::string script;
};

int Usage(const char *message) {
    std::fprintf(stderr, "tesmar_rc: %s\n", message);
    std::fprintf(stderr, "usage: tesmar_rc [--cpp PROGRAM] [-I DIR]... [-D NAME[=VALUE]]... "
                         "--name SYMBOL [--depfile FILE] -o OUTPUT SCRIPT\n");
    return 2;
}

bool IsIdentifier(const std::string &s) {
    if (s.empty() || !(std::isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_')) return false;
    return true;
}

// Writes beside the target and renames, so that readers never see half a file.
bool WriteFile(const std::string &path, const std::string &text) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string DepfileEscape(const std::string &path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

std::string BaseName(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&](const char *what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tesmar_rc: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--cpp")
            o.cpp = value("--cpp");
        else if (a == "--name")
            o.name = value("--name");
        else if (a == "--depfile")
            o.depfile = value("--depfile");
        else if (a == "-o")
            o.output = value("-o");
        else if (a == "-I" || a == "-D")
            o.cppFlags.push_back(a + value(a.c_str()));
        else if (a.size() > 2 && (a.compare(0, 2, "-I") == 0 || a.compare(0, 2, "-D") == 0))
            o.cppFlags.push_back(a);
        else if (!a.empty() && a[0] == '-')
            return Usage(("unknown option " + a).c_str());
        else if (o.script.empty())
            o.script = a;
        else
            return Usage("more than one script given");
    }
    if (o.script.empty() || o.output.empty() || o.name.empty())
        return Usage("a script, an output (-o) and a table name (--name) are needed");
    if (!IsIdentifier(o.name)) return Usage("the table name must be a C++ identifier");

    // A failed run leaves no output behind.
    std::remove(o.output.c_str());

    std::string text;
    if (!RcPreprocess(o.cpp, o.cppFlags, o.script, &text)) return 1;

    RcScript script;
    script.source = BaseName(o.script);
    try {
        std::vector<std::string> files;
        std::vector<RcToken> tokens = RcTokenize(text, o.script, &files);
        script.inputs = files;
        RcParse(tokens, &script);
    } catch (const RcError &e) {
        std::fprintf(stderr, "%s\n", RcErrorText(e).c_str());
        return 1;
    }

    if (!WriteFile(o.output, RcEmit(script, o.name))) {
        std::fprintf(stderr, "%s: error: cannot write \"%s\"\n", o.script.c_str(),
                     o.output.c_str());
        return 1;
    }
    if (!o.depfile.empty()) {
        std::string dep = DepfileEscape(o.output) + ":";
        for (const std::string &f : script.inputs) dep += " \\\n  " + DepfileEscape(f);
        dep += "\n";
        if (!WriteFile(o.depfile, dep)) {
            std::fprintf(stderr, "%s: error: cannot write \"%s\"\n", o.script.c_str(),
                         o.depfile.c_str());
            std::remove(o.output.c_str());
            return 1;
        }
    }
    return 0;
}
