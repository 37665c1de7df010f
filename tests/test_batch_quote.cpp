// tallivex quote run as the real program: its settings written by quote --setup, its PDF read back
// with pdftotext, its refusals, and settings files that must never make it wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"

extern char** environ;

namespace {

struct Outcome {
    int nStatus = -1;  // 128 + n when signal n ended it; -1 when it had to be stopped
    std::string strOut;
    std::string strErr;
};

std::string Slurp(const std::string& path) {
    const Bytes bytes = CFileBytes::Read(path);
    return std::string(bytes.begin(), bytes.end());
}

class BatchQuote : public testing::Test {
protected:
    // The program in m_work with its own documents and settings folders, stdin from the text
    // given, stopped (and the test failed) when it takes longer than a minute.
    Outcome Quote(const std::vector<std::string>& args, const std::string& input = "") {
        const std::string in = m_io.PathOf("in"), out = m_io.PathOf("out"), err = m_io.PathOf("err");
        std::ofstream(in, std::ios::binary) << input;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, m_work.Path().c_str());
        std::vector<std::string> env = {"TALLIVEX_DOCUMENTS=" + m_docs.Path(), "XDG_CONFIG_HOME=" + m_config.Path(),
                                        "HOME=" + m_work.Path(), "QT_QPA_PLATFORM=offscreen", "LC_ALL=C"};
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (var.rfind("PATH=", 0) == 0 || var.rfind("XDG_RUNTIME_DIR=", 0) == 0) env.push_back(var);
        }
        std::vector<std::string> argv = {TALLIVEX_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp, envp;
        for (std::string& a : argv) argp.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argp.push_back(nullptr);
        envp.push_back(nullptr);
        pid_t pid = -1;
        Outcome run;
        const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return run;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end within a minute";
                return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.strOut = Slurp(out);
        run.strErr = Slurp(err);
        return run;
    }

    // A list file made by import from CSV rows (Material,Price,Qty).
    void MakeList(const std::string& name, const std::string& rows) {
        std::ofstream(m_io.PathOf("items.csv")) << "Material,Price,Qty\n" << rows;
        const Outcome imported = Quote({"import", m_io.PathOf("items.csv"), name, "--force"});
        ASSERT_EQ(imported.nStatus, 0) << imported.strErr;
    }

    void WriteProfile(double dSalesTax, double dProfitMargin) {
        CFileBytes::Write(m_docs.PathOf("TallivexProfile.dat"),
                          CFileBytes::Concat({CFileBytes::Double(dSalesTax), CFileBytes::Double(dProfitMargin)}));
    }

    std::string SettingsPath() const { return m_config.PathOf("tallivex/quote.conf"); }

    CTempFolder m_work, m_docs, m_config, m_io;
};

constexpr const char* kAnswers =
    "Acme Kitchens Ltd\n"   // name
    "12 Mill Lane\n"        // address
    "Springtown\n"
    "\n"                    // end of the address
    "555 0100\n"            // phone
    "info@acme.example\n"   // e-mail
    "GB 123 4567\n"         // tax number
    "\n"                    // no logo
    "\n"                    // no currency
    "30\n"                  // valid days
    "Thank you, come again.\n";

// The contractor's day: --setup once, then the quote as PDF, whose every figure, name and line
// comes back out of it.
TEST_F(BatchQuote, SetupThenAPdfQuoteThatHoldsEveryFigure) {
    const Outcome setup = Quote({"quote", "--setup"}, kAnswers);
    ASSERT_EQ(setup.nStatus, 0) << setup.strErr;
    EXPECT_EQ(setup.strOut, "");
    EXPECT_NE(setup.strErr.find("Business name: "), std::string::npos) << setup.strErr;
    EXPECT_EQ(Slurp(SettingsPath()),
              "# The business on top of a Tallivex quote: key = value, one address line each.\n"
              "name = Acme Kitchens Ltd\naddress = 12 Mill Lane\naddress = Springtown\nphone = 555 0100\n"
              "email = info@acme.example\ntax_number = GB 123 4567\nvalid_days = 30\nfooter = Thank you, come again.\n");

    MakeList("Kitchen.tx", "Tiles,4.35,12.5\nLabour,1105.71,1\nRefund,-12.5,2\nScrews,0.005,1000000000\n");
    WriteProfile(20, 12.5);
    const Outcome text = Quote({"quote", "Kitchen.tx", "--customer", "Mill Lane kitchen", "--number", "Q-17"});
    ASSERT_EQ(text.nStatus, 0) << text.strErr;
    EXPECT_EQ(text.strErr, "");
    const Outcome pdf = Quote({"quote", "Kitchen.tx", "--customer", "Mill Lane kitchen", "--number", "Q-17", "--format", "pdf"});
    ASSERT_EQ(pdf.nStatus, 0) << pdf.strErr;
    ASSERT_EQ(pdf.strOut.rfind("%PDF-", 0), 0u);
    std::ofstream(m_io.PathOf("quote.pdf"), std::ios::binary) << pdf.strOut;
    const std::string shown = CChildProcess::Output("pdftotext -layout '" + m_io.PathOf("quote.pdf") + "' -");

    // Every word of the text quote, figures and names alike, is in the PDF, in the same order.
    std::istringstream words(text.strOut);
    size_t at = 0;
    int figures = 0;
    for (std::string word; words >> word;) {
        const size_t found = shown.find(word, at);
        ASSERT_NE(found, std::string::npos) << word << "\n" << shown;
        at = found + word.size();
        figures += word.find('.') != std::string::npos && word.find_first_of("0123456789") == 0 ? 1 : 0;
    }
    EXPECT_GE(figures, 11);
    for (const char* line : {"Acme Kitchens Ltd", "For: Mill Lane kitchen", "Quote Q-17", "Tax number: GB 123 4567",
                             "This quote is valid for 30 days.", "Page 1 of 1"})
        EXPECT_NE(shown.find(line), std::string::npos) << line;
    EXPECT_NE(text.strOut.find("Tiles                     4.89        12.5        61.13\n"), std::string::npos) << text.strOut;
    EXPECT_EQ(shown.find("12.50 %"), std::string::npos);  // the margin
}

TEST_F(BatchQuote, CsvAndHtmlTakeTheOptionsAndTheProfile) {
    MakeList("a.tx", "=cmd,10,3\n\"Tiles, white\",2.5,4\n");
    WriteProfile(8.25, 20);
    const Outcome csv = Quote({"quote", "a.tx", "--format=csv"});
    ASSERT_EQ(csv.nStatus, 0) << csv.strErr;
    EXPECT_EQ(csv.strOut,
              "Material,Unit price,Qty,Amount\r\n\"'=cmd\",12.00,3,36.00\r\n\"Tiles, white\",3.00,4,12.00\r\n"
              "Subtotal,,,48.00\r\nSales tax: 8.25 %,,,3.96\r\nTotal,,,51.96\r\n");
    const Outcome given = Quote({"quote", "a.tx", "--format", "csv", "--margin", "0", "--tax", "100"});
    EXPECT_NE(given.strOut.find("Sales tax: 100.00 %,,,40.00\r\nTotal,,,80.00\r\n"), std::string::npos) << given.strOut;
    const Outcome html = Quote({"quote", "a.tx", "--format", "html", "--paper", "letter", "--customer", "<b>Bob</b>"});
    ASSERT_EQ(html.nStatus, 0) << html.strErr;
    EXPECT_NE(html.strOut.find("size: letter"), std::string::npos);
    EXPECT_NE(html.strOut.find("For: &lt;b&gt;Bob&lt;/b&gt;"), std::string::npos);
    // No settings: a warning that says how to make them, and a quote with the list's title on top.
    EXPECT_NE(html.strErr.find("quote.conf: there is no such file; the quote has no business details"), std::string::npos)
        << html.strErr;
    EXPECT_NE(html.strOut.find("<h1>a</h1>"), std::string::npos);
}

// What the quote cannot print it refuses, with status 1 and nothing on standard output; a
// command line it cannot take is a usage error.
TEST_F(BatchQuote, RefusalsAndUsageErrors) {
    MakeList("inf.tx", "Tiles,1,1\nGold leaf,inf,2\n");
    MakeList("nan.tx", "Glue,3,nan\n");
    MakeList("big.tx", "Sand,1e300,1\n");
    MakeList("ok.tx", "Tiles,1,1\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"quote", "inf.tx", "--margin", "0", "--tax", "0"}, 1, "inf.tx: item 2 \"Gold leaf\": its price is inf, and a quote needs a number; no quote written"},
        {{"quote", "nan.tx", "--format", "pdf"}, 1, "item 1 \"Glue\": its quantity is nan"},
        {{"quote", "big.tx", "--format", "csv"}, 1, "item 1 \"Sand\": its unit price is more than a quote can hold"},
        {{"quote", "ok.tx", "--margin", "nan"}, 1, "the profit margin is nan"},
        {{"quote", "missing.tx"}, 1, "missing.tx"},
        {{"quote"}, 2, "quote: which list file?"},
        {{"quote", "ok.tx", "inf.tx"}, 2, "quote: one list file at a time"},
        {{"quote", "ok.tx", "--format", "json"}, 2, "--format: \"json\" is not text, csv, html or pdf"},
        {{"quote", "ok.tx", "--paper", "a4"}, 2, "--paper: only --format html and pdf have a paper size"},
        {{"quote", "ok.tx", "--format", "html", "--paper", "a5"}, 2, "--paper: \"a5\" is not a4 or letter"},
        {{"quote", "ok.tx", "--tax", "ten"}, 2, "--tax: \"ten\" is not a number"},
        {{"quote", "ok.tx", "--customer"}, 2, "--customer needs a value"},
        {{"quote", "ok.tx", "--jobs", "2"}, 2, "unknown option --jobs"},
        {{"quote", "--setup", "ok.tx"}, 2, "quote --setup takes no list file and no other option"},
        {{"qoute", "ok.tx"}, 2, "did you mean 'quote'?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        const Outcome run = Quote(c.args);
        EXPECT_EQ(run.nStatus, c.status) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find(c.message), std::string::npos) << run.strErr;
        if (c.status == 2) {
            EXPECT_NE(run.strErr.find("tallivex quote FILE.tx"), std::string::npos);
        }
    }
}

// The settings file as a FIFO, a link to /dev/zero, a folder or with broken lines: a warning and
// a quote without what it could not read, at once.
TEST_F(BatchQuote, BadSettingsFilesNeverStopTheQuote) {
    MakeList("ok.tx", "Tiles,1,1\n");
    WriteProfile(0, 0);
    mkdir(m_config.PathOf("tallivex").c_str(), 0700);
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* warning;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { symlink("/dev/zero", p.c_str()); }, "not a regular file"},
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }, "the quote has no business details"},
        {"broken lines", [](const std::string& p) { std::ofstream(p) << "name = Acme\nnonsense\nlogo = /etc/hostname\n"; },
         "quote.conf: line 2: not \"key = value\"; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SettingsPath());
        c.make(SettingsPath());
        const Outcome run = Quote({"quote", "ok.tx"});
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_NE(run.strErr.find(c.warning), std::string::npos) << run.strErr;
        EXPECT_NE(run.strOut.find("\nTotal                                 1.00\n"), std::string::npos) << run.strOut;
    }
    const Outcome broken = Quote({"quote", "ok.tx"});
    EXPECT_NE(broken.strErr.find("/etc/hostname: not a PNG or SVG image; the quote has no logo"), std::string::npos) << broken.strErr;
    EXPECT_EQ(broken.strOut.rfind("Acme\n\nok\n", 0), 0u) << broken.strOut;
}

// A PNG or SVG logo is drawn on the PDF at its own size, never as the placeholder of an image that
// could not be read.
TEST_F(BatchQuote, ThePdfShowsTheLogo) {
    MakeList("ok.tx", "Tiles,1,1\n");
    WriteProfile(0, 0);
    mkdir(m_config.PathOf("tallivex").c_str(), 0700);
    const std::pair<const char*, const char*> logos[] = {{"tallivex-48.png", " 48    48 "}, {"tallivex.svg", " 64    64 "}};
    for (const auto& [file, size] : logos) {
        SCOPED_TRACE(file);
        std::ofstream(SettingsPath()) << "name = Acme\nlogo = " TALLIVEX_SOURCE_DIR "/res/icons/" << file << "\n";
        const Outcome pdf = Quote({"quote", "ok.tx", "--format", "pdf"});
        ASSERT_EQ(pdf.nStatus, 0) << pdf.strErr;
        EXPECT_EQ(pdf.strErr, "");
        std::ofstream(m_io.PathOf("logo.pdf"), std::ios::binary) << pdf.strOut;
        const std::string images = CChildProcess::Output("pdfimages -list '" + m_io.PathOf("logo.pdf") + "'");
        EXPECT_NE(images.find(size), std::string::npos) << images;
    }
}

// Input that ends before the last answer writes nothing: the settings there stay as they were.
TEST_F(BatchQuote, SetupWritesNothingWhenTheInputEndsEarly) {
    const Outcome none = Quote({"quote", "--setup"}, "Acme\n12 Mill Lane\n");
    EXPECT_EQ(none.nStatus, 1);
    EXPECT_NE(none.strErr.find("the input ended before the last question; nothing written"), std::string::npos) << none.strErr;
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));

    ASSERT_EQ(Quote({"quote", "--setup"}, kAnswers).nStatus, 0);
    const std::string before = Slurp(SettingsPath());
    EXPECT_EQ(Quote({"quote", "--setup"}, "Other name\n").nStatus, 1);
    EXPECT_EQ(Slurp(SettingsPath()), before);

    // Enter keeps every value, - clears one, a bad number of days is asked again.
    const Outcome kept = Quote({"quote", "--setup"}, "\n\n-\n\n\n\n\n\n\nsoon\n7\n\n");
    ASSERT_EQ(kept.nStatus, 0) << kept.strErr;
    EXPECT_NE(kept.strErr.find("Business name [Acme Kitchens Ltd]: "), std::string::npos) << kept.strErr;
    EXPECT_NE(kept.strErr.find("valid days: a whole number from 1 to 3650"), std::string::npos);
    EXPECT_EQ(Slurp(SettingsPath()),
              "# The business on top of a Tallivex quote: key = value, one address line each.\n"
              "name = Acme Kitchens Ltd\naddress = 12 Mill Lane\nphone = 555 0100\n"
              "email = info@acme.example\ntax_number = GB 123 4567\nvalid_days = 7\nfooter = Thank you, come again.\n");
}

}  // namespace
