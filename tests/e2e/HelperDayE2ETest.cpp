// The dated one-off tasks: replayed requests against a local server the test starts, run
// durations from folder names, and old run folders moved into an archive under a faked clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "e2e/TaskOutput.hpp"
#include "platform/DateFormat.hpp"
#include "platform/LocalTime.hpp"
#include "support/ProgramRun.hpp"

extern char** environ;

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Records every request as one JSON line and answers by path: "/status/N" with status N,
// "/loop" with a redirect to itself, anything else with 200 and the path it got.
constexpr const char* kServer = R"(import http.server, json, os, sys
port_file, log_file = sys.argv[1], sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(log_file, 'a') as log:
            log.write(json.dumps({'method': self.command, 'path': self.path,
                                  'headers': dict(self.headers.items()), 'body': body.decode('utf-8')}) + '\n')
        if self.path.startswith('/status/'):
            self.send_response(int(self.path.split('/')[2]))
            self.send_header('Content-Length', '0')
            self.end_headers()
        elif self.path.startswith('/loop'):
            self.send_response(302)
            self.send_header('Location', '/loop')
            self.send_header('Content-Length', '0')
            self.end_headers()
        else:
            reply = json.dumps({'received': self.path}).encode()
            self.send_response(200)
            self.send_header('Content-Type', 'application/json')
            self.send_header('Content-Length', str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)
    do_GET = do_POST
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
with open(port_file + '.part', 'w') as out:
    out.write(str(server.server_port))
os.rename(port_file + '.part', port_file)
server.serve_forever()
)";

class TestServer {
 public:
  TestServer() {
    WriteFile(Dir_ / "server.py", kServer);
    const std::string script = (Dir_ / "server.py").string(), port = (Dir_ / "port").string(), log = LogFile().string();
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()), const_cast<char*>(port.c_str()),
                    const_cast<char*>(log.c_str()), nullptr};
    if (posix_spawnp(&Pid_, "python3", nullptr, nullptr, argv, environ) != 0) throw std::runtime_error("no python3");
    for (int i = 0; i < 200 && !fs::exists(Dir_ / "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    Port_ = ReadFile(Dir_ / "port");
  }
  ~TestServer() {
    kill(Pid_, SIGTERM);
    waitpid(Pid_, nullptr, 0);
  }
  std::string Base() const { return "http://127.0.0.1:" + Port_; }
  fs::path LogFile() const { return Dir_ / "requests.log"; }
  std::vector<nlohmann::json> Requests() const {
    std::vector<nlohmann::json> requests;
    if (!fs::exists(LogFile())) return requests;
    std::istringstream in(ReadFile(LogFile()));
    for (std::string line; std::getline(in, line);) requests.push_back(nlohmann::json::parse(line));
    return requests;
  }

 private:
  TempDir Dir_;
  pid_t Pid_ = 0;
  std::string Port_;
};

RunResult RunDay(const fs::path& folder, const std::string& name, const RunOptions& options = {}) {
  return RunProgram({folder.string(), "X", name, "s"}, options);
}

TEST(DayHelperTest, OnlyTheExactNamesChooseATask) {
  TempDir temp;
  EXPECT_THAT(TaskLines(RunDay(temp.Path(), "day-helper-2023-10-16")), Contains("fail: Test Company"));
  const RunResult noName = RunProgram({temp.Path().string(), "X", "s"});
  EXPECT_THAT(noName.Output, HasSubstr("fail: The day helper to run must follow the folder"));
}

TEST(SaveJsonTest, EachRequestFileIsSentAndItsResponseSavedOnce) {
  TestServer server;
  TempDir temp;
  const fs::path folder = temp / "requests";
  WriteFile(folder / "a.post", server.Base() +
                                   "/api/\nitems?x=1\n# a comment\n\n \nUser-Agent: probe/1.0\nX-Token: secret-value\n"
                                   "Accept: application/json: dropped\n{\"first\": 1}\n{\"name\": \"Café & <b>\"}\n");
  WriteFile(folder / "b.post", server.Base() + "/only-one-line\n");
  WriteFile(folder / "c.post", server.Base() + "/base\n\n");
  const RunResult first = RunDay(folder, "Day-Helper-2023-09-06");
  EXPECT_THAT(TaskLines(first), ElementsAre("info: reading a.post", "info: reading c.post"));
  EXPECT_THAT(first.Output, Not(HasSubstr("secret-value")));

  const std::vector<nlohmann::json> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const nlohmann::json& a = requests[0];
  EXPECT_EQ(a["method"], "POST");
  EXPECT_EQ(a["path"], "/api/items?x=1");
  EXPECT_EQ(a["headers"]["User-Agent"], "probe/1.0");
  EXPECT_EQ(a["headers"]["X-Token"], "secret-value");
  EXPECT_EQ(a["headers"]["Accept"], "application/json");
  EXPECT_EQ(a["headers"]["Content-Type"], "application/json; charset=utf-8");
  EXPECT_FALSE(a["headers"].contains("Cookie"));
  EXPECT_EQ(a["body"], R"("{\u0022name\u0022: \u0022Caf\u00E9 \u0026 \u003Cb\u003E\u0022}")");
  const nlohmann::json& c = requests[1];
  EXPECT_EQ(c["path"], "/base");
  EXPECT_EQ(c["body"], "");
  EXPECT_FALSE(c["headers"].contains("Content-Type"));
  EXPECT_FALSE(c["headers"].contains("User-Agent"));
  EXPECT_EQ(ReadFile(folder / "a.post.json"), R"({"received": "/api/items?x=1"})");
  EXPECT_EQ(ReadFile(folder / "c.post.json"), R"({"received": "/base"})");
  EXPECT_FALSE(fs::exists(folder / "b.post.json"));

  // A second run stops at the first response that is already there, before sending anything.
  const RunResult second = RunDay(folder, "Day-Helper-2023-09-06");
  EXPECT_THAT(second.Output, HasSubstr("fail: <" + (folder / "a.post").string() + "> The target '" +
                                       (folder / "a.post.json").string() + "' already exists."));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(ReadFile(folder / "a.post.json"), R"({"received": "/api/items?x=1"})");
}

TEST(SaveJsonTest, RefusedRequestsAndFailedAnswersWriteNoResponse) {
  TestServer server;
  const std::string base = server.Base();
  const struct {
    std::string request;
    std::string failure;  // the failure line starts with this
    std::size_t sent;
  } cases[] = {
      {base + "/\nstatus/404\n", "fail: NotFound", 1},
      {base + "/\nstatus/500\n", "fail: InternalServerError", 1},
      {base + "/\nstatus/418\n", "fail: 418", 1},
      {base + "/\nloop\n", "fail: <", 6},
      {"not an address\nx\n", "fail: <", 0},
      {"ftp://127.0.0.1/\nx\n", "fail: <", 0},
      {base + "/\nftp://127.0.0.1/x\n", "fail: <", 0},
      {base + "/\nx\nBad Name: x\n", "fail: <", 0},
      {base + "/\nx\nContent-Type: text/plain\n", "fail: <", 0},
  };
  std::size_t sentBefore = 0;
  for (const auto& c : cases) {
    TempDir temp;
    WriteFile(temp / "a.post", c.request);
    const std::vector<std::string> lines = TaskLines(RunDay(temp.Path(), "Day-Helper-2023-09-06"));
    ASSERT_GE(lines.size(), 2u) << c.request;
    EXPECT_EQ(lines[0], "info: reading a.post");
    EXPECT_TRUE(lines[1].starts_with(c.failure)) << c.request << " gave " << lines[1];
    if (c.failure == "fail: <") {
      EXPECT_THAT(lines[1], HasSubstr((temp / "a.post").string())) << c.request;
    }
    EXPECT_FALSE(fs::exists(temp / "a.post.json")) << c.request;
    const std::size_t sent = server.Requests().size();
    EXPECT_EQ(sent - sentBefore, c.sent) << c.request;
    sentBefore = sent;
  }
}

TEST(HgCVTest, RunDurationsAreLoggedEarliestFirst) {
  TempDir temp;
  const fs::path runs = temp / "runs";
  for (const char* name : {"alpha_36000000000", "beta_900000000", "gamma_abc", "delta", "e_300000"}) {
    fs::create_directories(runs / name);
  }
  Touch(runs / "alpha_36000000000", "2024-01-02 10:00:00");
  Touch(runs / "beta_900000000", "2024-01-01 09:00:00");
  Touch(runs / "gamma_abc", "2024-01-01 08:00:00");
  Touch(runs / "delta", "2024-01-01 08:00:00");
  Touch(runs / "e_300000", "2024-01-03 00:00:00");
  const auto padded = [](std::string name) { return name + std::string(45 - name.size(), ' '); };
  EXPECT_THAT(TaskLines(RunDay(runs, "Day-Helper-2023-10-10")),
              ElementsAre("info: " + padded("beta_900000000") + " at 01/01/2024 09:00:00 took 1.5 minutes(s)",
                          "info: " + padded("alpha_36000000000") + " at 01/02/2024 10:00:00 took 60 minutes(s)",
                          "info: " + padded("e_300000") + " at 01/03/2024 00:00:00 took 0 minutes(s)"));
}

TEST(HgCVTest, ATickCountOutOfRangeIsAnErrorNamingTheFolder) {
  for (const char* name : {"bad_-5", "big_3155378976000000000"}) {
    TempDir temp;
    fs::create_directories(temp / "runs" / name);
    EXPECT_THAT(RunDay(temp / "runs", "Day-Helper-2023-10-10").Output,
                HasSubstr("fail: The run time of <" + (temp / "runs" / name).string() + "> is out of range"));
  }
}

struct ArchiveTree {
  TempDir Temp;
  fs::path Runs = Temp / "runs";
  fs::path Archive = Temp / "Archive";
  std::string Week;
  std::string Day;

  ArchiveTree() {
    fs::create_directories(Runs / "groupA" / "run1");
    fs::create_directories(Runs / "groupA" / "run2");
    fs::create_directories(Runs / "groupB" / "run3");
    const Platform::LocalDateTime today = Platform::ToLocal(Platform::Now());
    Week = Platform::WeekKey(today.Date);
    Day = Platform::FormatDateTime(today, "yyyy-MM-dd");
    fs::create_directories(Archive / "groupA" / Week / Day);
  }
  // The program's clock `hours` from now.
  RunResult RunAfter(int hours) {
    const Platform::LocalDateTime later = Platform::ToLocal(Platform::Now() + std::chrono::hours(hours));
    return RunDay(Runs, "Day-Helper-2023-10-16", {.FakeTime = Platform::FormatDateTime(later, "yyyy-MM-dd HH:mm:ss")});
  }
};

TEST(MoveDirectoryTest, RunsOlderThan84HoursMoveIntoTheirExistingDayFolder) {
  ArchiveTree t;
  EXPECT_THAT(TaskLines(t.RunAfter(80)), ElementsAre());
  EXPECT_TRUE(fs::exists(t.Runs / "groupA" / "run1"));

  const std::vector<std::string> lines = TaskLines(t.RunAfter(90));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], ::testing::MatchesRegex(R"(info: [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8} - run1)"));
  EXPECT_THAT(lines[1], ::testing::EndsWith(" - run2"));
  const fs::path day = t.Archive / "groupA" / t.Week / t.Day;
  EXPECT_TRUE(fs::is_directory(day / "run1"));
  EXPECT_TRUE(fs::is_directory(day / "run2"));
  EXPECT_FALSE(fs::exists(t.Runs / "groupA" / "run1"));
  EXPECT_TRUE(fs::exists(t.Runs / "groupB" / "run3")) << "no day folder for it: it stays";
  EXPECT_FALSE(fs::exists(t.Archive / "groupB")) << "no archive folder is made";
}

TEST(MoveDirectoryTest, AnExistingFolderOfTheSameNameStopsTheMoves) {
  ArchiveTree t;
  WriteFile(t.Archive / "groupA" / t.Week / t.Day / "run1" / "kept.txt", "earlier");
  const std::vector<std::string> lines = TaskLines(t.RunAfter(90));
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines[0], HasSubstr("fail: "));
  EXPECT_TRUE(fs::exists(t.Runs / "groupA" / "run1"));
  EXPECT_TRUE(fs::exists(t.Runs / "groupA" / "run2"));
  EXPECT_EQ(ReadFile(t.Archive / "groupA" / t.Week / t.Day / "run1" / "kept.txt"), "earlier");
}

TEST(MoveDirectoryTest, WithoutAnArchiveBesideTheFolderNothingMoves) {
  ArchiveTree t;
  fs::remove_all(t.Archive);
  EXPECT_THAT(TaskLines(t.RunAfter(90)),
              ElementsAre(HasSubstr("fail: An error of kind not-supported"), HasSubstr("Helper20231016")));
  EXPECT_TRUE(fs::exists(t.Runs / "groupA" / "run1"));
}

}  // namespace
}  // namespace Vorlinde::Testing
