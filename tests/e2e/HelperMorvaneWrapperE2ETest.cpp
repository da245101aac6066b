// PDF text through stand-in converters: two beside a copy of the program in a fresh folder, the
// batch converter at its fixed place under /opt inside a mount namespace of the run's own, so
// that neither the build folder nor the real /opt is touched. Then the key-line collection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;

constexpr const char* kBeforeExpiry = "2023-09-01 12:00:00";
const fs::path kKofaxFolder = "/opt/Kofax/Power PDF 50";

// Each stand-in logs its name and arguments, one a line, to $STANDIN_LOG and writes the PDF's
// own bytes as its text.
constexpr const char* kMorvane = "printf '%s\\n' Morvane \"$@\" >> \"$STANDIN_LOG\"\ncat \"$2\" > \"$2.txt\"";
constexpr const char* kGhost =
    "printf '%s\\n' Ghost \"$@\" >> \"$STANDIN_LOG\"\n"
    "for a; do case \"$a\" in -sOutputFile=*) out=\"${a#-sOutputFile=}\";; esac; pdf=\"$a\"; done\n"
    "[ -n \"$GHOST_WRITES\" ] && cat \"$pdf\" > \"$out\"\nexit 0";
constexpr const char* kKofax =
    "printf '%s\\n' Kofax \"$@\" >> \"$STANDIN_LOG\"\n"
    "for a; do case \"$a\" in -i*) pdf=\"${a#-i}\";; -o*) out=\"${a#-o}\";; esac; done\ncat \"$pdf\" > \"$out\"";

bool PrivateMountsWork() {
  static const bool work = Shell("unshare --mount -- sh -c 'mount -t tmpfs tmpfs /opt' 2>/dev/null").ExitCode == 0;
  return work;
}

struct ConverterBench {
  TempDir Temp;
  fs::path Bin = Temp / "bin";
  fs::path Program = Bin / "vorlinde";
  fs::path KofaxStandIn = Temp / "kofax-stand-in";
  fs::path Log = Temp / "stand-ins.log";
  fs::path Scans = Temp / "scans";

  ConverterBench() {
    fs::create_directories(Bin);
    fs::copy_file(VORLINDE_EXE, Program);
    WriteScript(Bin / "Morvane.exe", kMorvane);
    WriteScript(Bin / "gPcl6win64.exe", kGhost);
    WriteScript(KofaxStandIn, kKofax);
    fs::create_directories(Scans);
  }

  RunResult Run(std::vector<std::string> args, const std::string& fakeTime = kBeforeExpiry, bool withKofax = true,
                std::map<std::string, std::string> environment = {}) {
    args.insert(args.begin(), {Scans.string(), "P", "s"});
    environment["STANDIN_LOG"] = Log.string();
    const std::string place = withKofax ? "mkdir -p '" + kKofaxFolder.string() + "' && cp \"$1\" '" +
                                              (kKofaxFolder / "batchConverter.com").string() + "' && "
                                        : "";
    RunOptions options{.Environment = environment, .FakeTime = fakeTime, .Program = Program};
    options.Launcher = {"unshare", "--mount",
                        "--",      "sh",
                        "-c",      "mount -t tmpfs tmpfs /opt && " + place + "shift && exec \"$@\"",
                        "sh",      KofaxStandIn.string()};
    return RunProgram(args, options);
  }
  std::string StandInLog() const { return fs::exists(Log) ? ReadFile(Log) : ""; }
};

#define REQUIRE_PRIVATE_MOUNTS() \
  if (!PrivateMountsWork()) GTEST_SKIP() << "no private mount namespace here: /opt cannot be stood in for"

TEST(PdfTextTest, EachMissingConverterIsReportedInTurn) {
  REQUIRE_PRIVATE_MOUNTS();
  {
    ConverterBench b;
    fs::remove(b.Bin / "Morvane.exe");
    EXPECT_THAT(TaskLines(b.Run({"-d", b.Temp.Path().string(), "-p", "S"}, "")),
                ElementsAre("info: exe <" + (b.Bin / "Morvane.exe").string() + "> doesn't exist!",
                            "info: This helper was a short term helper!"));
  }
  {
    ConverterBench b;
    fs::remove(b.Bin / "gPcl6win64.exe");
    EXPECT_THAT(TaskLines(b.Run({}, "")),
                ElementsAre("info: exe <" + (b.Bin / "gPcl6win64.exe").string() + "> doesn't exist!",
                            "info: This helper was a short term helper!"));
  }
  {
    ConverterBench b;
    EXPECT_THAT(TaskLines(b.Run({}, "", false)),
                ElementsAre("info: exe </opt/Kofax/Power PDF 50/batchConverter.com> doesn't exist!",
                            "info: This helper was a short term helper!"));
  }
  EXPECT_FALSE(fs::exists(kKofaxFolder / "batchConverter.com")) << "the real /opt stays as it was";
}

TEST(PdfTextTest, MissingOptionsAndEmptyFoldersAreReported) {
  REQUIRE_PRIVATE_MOUNTS();
  ConverterBench b;
  const std::string out = (b.Temp / "out").string();
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{"-p", "S", "-k", "Wafer"},
       {"info: -d <DestinationDirectory> wasn't supplied!", "info: -d <DestinationDirectory> wasn't supplied!"}},
      {{"-d", out, "-p", "g", "-k", "Wafer"}, {"info: -p <Parser> wasn't supplied!", "info: Length == 0"}},
      {{"-d", out, "-p", "S"}, {"info: Length == 0", "info: -k <Key> wasn't supplied!"}},
      {{"-d", out, "-p", "S", "-k", " "}, {"info: Length == 0", "info: -k <Key> wasn't supplied!"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskLines(b.Run(c.args)), c.lines) << c.args[0] << " " << c.args[1];
  }
  EXPECT_TRUE(fs::is_directory(b.Temp / "out" / "scans")) << "a given destination is created";
  EXPECT_EQ(b.StandInLog(), "");
}

TEST(PdfTextTest, MorvaneTextsLandBesideThePdfsAndTheKeyLinesAreCollected) {
  REQUIRE_PRIVATE_MOUNTS();
  ConverterBench b;
  const std::string page1 = "Wafer : A12\nWafer\nLot: 7\n";
  WriteFile(b.Scans / "page1.pdf", page1);
  WriteFile(b.Scans / "-we \"q\" $x.pdf", "Wafer:B3\nwafer: lower\n");
  WriteFile(b.Scans / "notes.txt", "Wafer: from a note\n");
  // The destination's parent is given: the folder's name is appended, so the texts beside the
  // PDFs are where the collection looks.
  const std::vector<std::string> args{"-d", b.Temp.Path().string(), "-p", "S", "-k", " Wafer "};
  EXPECT_THAT(TaskLines(b.Run(args)),
              ElementsAre("info: <-we \"q\" $x.pdf> == 22", "info: <page1.pdf> == " + std::to_string(page1.size()),
                          "info: <-we \"q\" $x.pdf.txt>", "info: <notes.txt>", "info: <page1.pdf.txt>"));
  EXPECT_EQ(b.StandInLog(), "Morvane\ns\n" + (b.Scans / "-we \"q\" $x.pdf").string() + "\nMorvane\ns\n" +
                                (b.Scans / "page1.pdf").string() + "\n");
  const std::string keyLines =
      "-we \"q\" $x.pdf.txt\tWafer:B3\r\nnotes.txt\tWafer: from a note\r\npage1.pdf.txt\tWafer : A12\r\n";
  EXPECT_EQ(ReadFile(b.Scans / "Wafer.txt"), keyLines);

  // A second run reads its own key-line file too, but none of its lines begins with the key.
  EXPECT_THAT(TaskLines(b.Run(args)), Contains("info: <Wafer.txt>"));
  EXPECT_EQ(ReadFile(b.Scans / "Wafer.txt"), keyLines);
}

TEST(PdfTextTest, TheGhostConverterGetsItsArgumentsAndAStaleTextIsRemovedFirst) {
  REQUIRE_PRIVATE_MOUNTS();
  ConverterBench b;
  WriteFile(b.Scans / "a b.pdf", "text");
  WriteFile(b.Scans / "a b.pdf.txt", "stale text of an earlier run");
  const std::string pdf = (b.Scans / "a b.pdf").string();
  EXPECT_THAT(TaskLines(b.Run({"-d", b.Temp.Path().string(), "-p", "G"}, "")),
              ElementsAre("info: <a b.pdf> == 0", "info: This helper was a short term helper!"));
  EXPECT_FALSE(fs::exists(b.Scans / "a b.pdf.txt"));
  EXPECT_EQ(b.StandInLog(),
            "Ghost\n-dSAFER\n-dBATCH\n-dNOPAUSE\n-dFIXEDMEDIA\n-dFitPage\n-dAutoRotatePages=/All\n"
            "-dDEVICEWIDTHPOINTS=792\n-dDEVICEHEIGHTPOINTS=612\n-sOutputFile=" +
                pdf + ".txt\n-sDEVICE=pdfwrite\n" + pdf + "\n");

  EXPECT_THAT(TaskLines(b.Run({"-d", b.Temp.Path().string(), "-p", "G"}, "", true, {{"GHOST_WRITES", "1"}})),
              ElementsAre("info: <a b.pdf> == 4", "info: This helper was a short term helper!"));
}

TEST(PdfTextTest, TheBatchConverterAtItsFixedPlaceGetsItsArguments) {
  REQUIRE_PRIVATE_MOUNTS();
  ConverterBench b;
  WriteFile(b.Scans / "scan.pdf", "héllo");
  const std::string pdf = (b.Scans / "scan.pdf").string();
  EXPECT_THAT(TaskLines(b.Run({"-d", (b.Temp / "out").string(), "-p", "K"}, "")),
              ElementsAre("info: <scan.pdf> == 5", "info: This helper was a short term helper!"));
  EXPECT_EQ(b.StandInLog(), "Kofax\n-i" + pdf + "\n-o" + pdf + ".txt\n-ttxt\n");
  EXPECT_EQ(ReadFile(b.Scans / "scan.pdf.txt"), "héllo");
}

}  // namespace
}  // namespace Vorlinde::Testing
