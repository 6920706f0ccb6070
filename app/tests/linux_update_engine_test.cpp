#include "platform/linux/update/linux_update_engine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <iterator>

#include "jolstrand/log.hpp"
#include "jolstrand/release_signing.hpp"
#include "program_info.hpp"
#include "updater.hpp"

namespace jolstrand {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Signing = ReleaseSigning;

constexpr double launch = 1'800'000'000;
const std::string feedAddress = "https://updates.example.org/appcast.xml";
const std::string archiveAddress = "https://updates.example.org/Jolstrand-2.1.tar.gz";
const std::string archive = "the bytes of Jolstrand 2.1's archive";

const Signing::KeyPair& key() {
  static const Signing::KeyPair pair = Signing::makeKeyPair();
  return pair;
}

// A feed as the release tool writes it, offering one build of the archive above.
std::string feedOffering(std::int64_t build, std::string_view version,
                         const std::string& privateKey = key().privateKey) {
  return Signing::appcast(archive, version, build, "- Faster\n- Safer", archiveAddress, "12.0",
                          std::chrono::system_clock::time_point{}, privateKey);
}
std::string newerFeed() {
  return feedOffering(21, "2.1");
}
// The same, dated days after 1970 and for the archive's target.
std::string feedDated(std::int64_t build, int days, Signing::ArchiveTarget target = {}) {
  return Signing::appcast(archive, "2." + std::to_string(build - 20), build, "", archiveAddress,
                          "12.0", std::chrono::system_clock::time_point{} + std::chrono::days(days),
                          key().privateKey, target);
}

// A transfer the engine asked for; the test completes it.
struct Transfer {
  std::string url;
  std::string path;  // empty for a feed
  std::uint64_t maxBytes = 0;
  int timeoutMs = 0;
  UpdateDownloads::Done done;
};

// Outlives the fake, so that a test can look after the engine (and its downloads) are gone.
struct DownloadsRecord {
  std::vector<Transfer> transfers;
  bool destroyed = false;
};

class FakeDownloads : public UpdateDownloads {
 public:
  explicit FakeDownloads(std::shared_ptr<DownloadsRecord> record) : record_(std::move(record)) {}
  ~FakeDownloads() override { record_->destroyed = true; }
  void fetchText(const std::string& url, std::uint64_t maxBytes, int timeoutMs,
                 Done done) override {
    record_->transfers.push_back({url, {}, maxBytes, timeoutMs, std::move(done)});
  }
  void fetchFile(const std::string& url, const std::string& path, std::uint64_t maxBytes,
                 int timeoutMs, Done done) override {
    record_->transfers.push_back({url, path, maxBytes, timeoutMs, std::move(done)});
  }
  void abandonAll() override {
    for (Transfer& transfer : record_->transfers) transfer.done = nullptr;
  }

 private:
  std::shared_ptr<DownloadsRecord> record_;
};

// Records what the engine tells the program, one line per call, and answers as the Updater does.
class FakeEvents : public UpdateEngineEvents {
 public:
  std::optional<std::string> feedURLString() const override { return feed; }
  bool willInstallUpdateOnQuit(const std::string& version,
                               std::function<void()> installNow) override {
    calls.push_back("willInstallUpdateOnQuit " + version);
    if (installAtOnce) installNow();
    pendingInstall = std::move(installNow);
    return takesOver;
  }
  void didAbortWithError(const std::string& description) override {
    calls.push_back("didAbortWithError " + description);
  }
  bool supportsGentleScheduledUpdateReminders() const override { return true; }
  bool shouldHandleShowingScheduledUpdate(bool immediateFocus) override {
    calls.push_back(immediateFocus ? "shouldHandle in focus" : "shouldHandle not in focus");
    return immediateFocus;
  }
  void willHandleShowingUpdate(bool handleShowing, const std::string& version) override {
    calls.push_back((handleShowing ? "engine shows " : "program announces ") + version);
  }
  void didReceiveUserAttentionForUpdate() override { calls.push_back("attention"); }
  void willFinishUpdateSession() override { calls.push_back("finish"); }

  std::optional<std::string> feed = feedAddress;
  bool installAtOnce = true;
  bool takesOver = true;
  std::function<void()> pendingInstall;
  std::vector<std::string> calls;
};

// Stands in for the user: keeps the offer's callbacks for the test to answer.
class FakePresenter : public UpdatePresenter {
 public:
  void offer(const UpdateOffer& offer, std::function<void(Answer)> answered) override {
    offers.push_back(offer);
    answered_ = std::move(answered);
  }
  void showDownloading(std::function<void()> cancelled) override {
    ++downloadingShown;
    cancelled_ = std::move(cancelled);
  }
  void close() override {
    ++closed;
    answered_ = nullptr;
    cancelled_ = nullptr;
  }
  void showUpToDate(const QString& runningVersion) override {
    upToDate.push_back(runningVersion.toStdString());
  }
  void showStopped(const QString& description) override {
    stopped.push_back(description.toStdString());
  }

  void answer(Answer answer) {
    ASSERT_TRUE(answered_) << "no offer is open";
    std::exchange(answered_, nullptr)(answer);
  }
  void cancel() {
    ASSERT_TRUE(cancelled_) << "no download is shown";
    std::exchange(cancelled_, nullptr)();
  }

  std::vector<UpdateOffer> offers;
  int downloadingShown = 0;
  int closed = 0;
  std::vector<std::string> upToDate;
  std::vector<std::string> stopped;

 private:
  std::function<void(Answer)> answered_;
  std::function<void()> cancelled_;
};

struct Installation {
  std::optional<std::string> notPortable;  // find's refusal
  std::optional<std::string> installFails;
  std::vector<std::string> leftoversRemoved;
  std::vector<std::string> installedArchives;  // their contents at the time of installing
  std::vector<std::string> installedBuilds;
  std::vector<std::pair<std::string, std::vector<std::string>>> restarts;
  std::vector<std::string> rollbacks;  // what each restart could go back to
};

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class LinuxUpdateEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { make(); }

  void make(RunningBuild running = defaultRunning()) {
    engine.reset();
    engine = build(events, std::move(running));
  }

  static RunningBuild defaultRunning() {
    return {"20",
            "2.0",
            key().publicKey,
            "/opt/Jolstrand/bin/jolstrand",
            "x86_64",
            {"--setup", "--trace", "--about", "--support-reminder", "--list"}};
  }

  // An engine over the test's fakes, telling what it finds to events.
  std::unique_ptr<LinuxUpdateEngine> build(UpdateEngineEvents& to, RunningBuild running) {
    downloads = std::make_shared<DownloadsRecord>();
    auto fakePresenter = std::make_unique<FakePresenter>();
    presenter = fakePresenter.get();
    UpdateInstaller installer{
        [this](const std::string& program) -> Checked<PortableInstallation> {
          if (installation.notPortable)
            return Checked<PortableInstallation>::failure(*installation.notPortable);
          EXPECT_EQ(program, "/opt/Jolstrand/bin/jolstrand");
          return PortableInstallation{"/opt/Jolstrand", program};
        },
        [this](const PortableInstallation& where, const std::string& archivePath,
               const UpdateItem& item, std::string_view publicKey,
               std::string_view runningBuild) -> Checked<std::string> {
          EXPECT_EQ(where.root, "/opt/Jolstrand");
          EXPECT_EQ(publicKey, key().publicKey);
          EXPECT_EQ(runningBuild, "20");
          installation.installedArchives.push_back(contentsOf(archivePath));
          installation.installedBuilds.push_back(item.build);
          if (installation.installFails)
            return Checked<std::string>::failure(*installation.installFails);
          return where.program;
        },
        [this](const PortableInstallation& where, const std::string& replaced) {
          installation.leftoversRemoved.push_back(where.root +
                                                  (replaced.empty() ? "" : " and " + replaced));
        },
        [this](std::string program, std::vector<std::string> arguments, RestartRollback rollback) {
          installation.restarts.emplace_back(std::move(program), std::move(arguments));
          installation.rollbacks.push_back(rollback.installation + " from " + rollback.previous);
        },
    };
    return std::make_unique<LinuxUpdateEngine>(
        to, std::move(running), settings,
        UpdateEngineParts{std::make_unique<FakeDownloads>(downloads), std::move(installer),
                          [this] { return now; }, [this] { return inFocus; },
                          std::move(fakePresenter)});
  }

  void start() { ASSERT_EQ(engine->startUpdater(), std::nullopt); }
  // A scheduled check that finds build 2.1, with automatic downloads on: its download begins.
  void findNewerUpdateWithAutomaticDownloads() {
    engine->setAutomaticallyDownloadsUpdates(true);
    start();
    engine->runScheduledCheck();
    serveFeed(newerFeed());
  }

  Transfer& lastTransfer() { return downloads->transfers.back(); }
  void serveFeed(const std::string& feed) {
    ASSERT_FALSE(downloads->transfers.empty());
    ASSERT_TRUE(lastTransfer().path.empty()) << "the engine asked for a file";
    std::exchange(lastTransfer().done, nullptr)(feed);  // called once, then let go
  }
  void serveArchive(const std::string& bytes) {
    ASSERT_FALSE(downloads->transfers.empty());
    Transfer& transfer = lastTransfer();
    ASSERT_FALSE(transfer.path.empty()) << "the engine asked for the feed";
    std::ofstream(transfer.path, std::ios::binary) << bytes;
    std::exchange(transfer.done, nullptr)(transfer.path);
  }
  std::size_t fileTransfers() const {
    return static_cast<std::size_t>(
        std::count_if(downloads->transfers.begin(), downloads->transfers.end(),
                      [](const Transfer& transfer) { return !transfer.path.empty(); }));
  }
  QTimer& checkTimer() { return *engine->findChild<QTimer*>(QStringLiteral("updateCheckTimer")); }
  QVariant stored(const char* key) {
    // Read back from the file, as the next start will.
    settings.sync();
    return QSettings(settingsPath, QSettings::IniFormat).value(QLatin1String(key));
  }

  QTemporaryDir folder;
  QString settingsPath = folder.filePath(QStringLiteral("settings.ini"));
  QSettings settings{settingsPath, QSettings::IniFormat};
  FakeEvents events;
  Installation installation;
  double now = launch;
  bool inFocus = false;
  std::shared_ptr<DownloadsRecord> downloads;
  FakePresenter* presenter = nullptr;
  std::unique_ptr<LinuxUpdateEngine> engine;
};

TEST_F(LinuxUpdateEngineTest, RefusesToStartWithoutAnHttpsFeedAKeyOrAPortableInstallation) {
  struct Case {
    std::optional<std::string> feed;
    RunningBuild running;
    std::optional<std::string> notPortable;
    std::string refusal;
  };
  const RunningBuild good = defaultRunning();
  const auto with = [&](auto change) {
    RunningBuild running = good;
    change(running);
    return running;
  };
  const Case cases[] = {
      {std::nullopt, good, {}, "this build has no update feed"},
      {"http://updates.example.org/appcast.xml", good, {}, "is not an https:// address"},
      {"https://", good, {}, "is not an https:// address"},
      {feedAddress, with([](RunningBuild& r) { r.publicKey.clear(); }), {}, "no public key"},
      {feedAddress, with([](RunningBuild& r) { r.publicKey = "not a key"; }), {}, "32-byte"},
      {feedAddress,
       with([](RunningBuild& r) { r.publicKey = key().publicKey.substr(4); }),
       {},
       "32-byte"},
      {feedAddress, with([](RunningBuild& r) { r.build.clear(); }), {}, "no build number"},
      {feedAddress, good, "this copy of Jolstrand isn't a portable installation",
       "this copy of Jolstrand isn't a portable installation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    events = FakeEvents();
    events.feed = c.feed;
    installation = Installation();
    installation.notPortable = c.notPortable;
    make(c.running);
    const auto refusal = engine->startUpdater();
    EXPECT_THAT(refusal, ::testing::Optional(HasSubstr(c.refusal)));
    // Refused, it does nothing at all, and stays refused.
    EXPECT_EQ(engine->startUpdater(), refusal);
    engine->checkForUpdates();
    engine->runScheduledCheck();
    EXPECT_FALSE(checkTimer().isActive());
    EXPECT_THAT(downloads->transfers, IsEmpty());
    EXPECT_THAT(events.calls, IsEmpty());
    EXPECT_THAT(installation.leftoversRemoved, IsEmpty());
    EXPECT_FALSE(stored("lastUpdateCheckAt").isValid());
  }
}

TEST_F(LinuxUpdateEngineTest, StartsByClearingLeftoversAndSchedulingFromTheLastCheck) {
  start();
  EXPECT_THAT(installation.leftoversRemoved, ElementsAre("/opt/Jolstrand"));
  EXPECT_EQ(checkTimer().interval(), 60'000);
  EXPECT_THAT(downloads->transfers, IsEmpty());
}

TEST_F(LinuxUpdateEngineTest, ATimerChecksOnceTheClockSaysADayHasPassed) {
  settings.setValue("lastUpdateCheckAt", launch - 3600);
  start();
  EXPECT_EQ(checkTimer().interval(), 3600'000);  // looks at the clock at least hourly
  now = launch + 22 * 3600;                      // after a suspend, say
  ASSERT_TRUE(QMetaObject::invokeMethod(&checkTimer(), "timeout"));
  EXPECT_THAT(downloads->transfers, IsEmpty());
  EXPECT_EQ(checkTimer().interval(), 3600'000);
  now = launch + 23 * 3600;
  ASSERT_TRUE(QMetaObject::invokeMethod(&checkTimer(), "timeout"));
  ASSERT_EQ(downloads->transfers.size(), 1u);
  EXPECT_EQ(lastTransfer().url, feedAddress);
  EXPECT_EQ(lastTransfer().maxBytes, 2u << 20);
  EXPECT_EQ(lastTransfer().timeoutMs, 30 * 1000);  // a silent server is reported soon
  EXPECT_EQ(stored("lastUpdateCheckAt").toDouble(), launch + 23 * 3600);
  EXPECT_TRUE(checkTimer().isActive());

  // Due while the last session still goes on: looked at again later, not at once.
  now += 86400;
  ASSERT_TRUE(QMetaObject::invokeMethod(&checkTimer(), "timeout"));
  EXPECT_EQ(downloads->transfers.size(), 1u);
  EXPECT_EQ(checkTimer().interval(), 3600'000);
}

TEST_F(LinuxUpdateEngineTest, AScheduledFindOutOfFocusIsLeftToTheProgramUntilTheUserChecks) {
  start();
  engine->runScheduledCheck();
  serveFeed(newerFeed());
  EXPECT_THAT(events.calls, ElementsAre("shouldHandle not in focus", "program announces 2.1"));
  EXPECT_THAT(presenter->offers, IsEmpty());
  EXPECT_EQ(fileTransfers(), 0u);

  // The program's "Install Jolstrand 2.1…" asks again, and this time the engine shows it.
  events.calls.clear();
  engine->checkForUpdates();
  serveFeed(newerFeed());
  EXPECT_THAT(events.calls, ElementsAre("engine shows 2.1", "attention"));
  ASSERT_EQ(presenter->offers.size(), 1u);
}

TEST_F(LinuxUpdateEngineTest, AScheduledFindInFocusShowsTheOfferWithItsNotes) {
  start();
  inFocus = true;
  engine->runScheduledCheck();
  serveFeed(newerFeed());
  EXPECT_THAT(events.calls, ElementsAre("shouldHandle in focus", "engine shows 2.1", "attention"));
  ASSERT_EQ(presenter->offers.size(), 1u);
  EXPECT_EQ(presenter->offers[0].newVersion, "2.1");
  EXPECT_EQ(presenter->offers[0].runningVersion, "2.0");
  EXPECT_EQ(presenter->offers[0].notesHTML, "<ul><li>Faster</li><li>Safer</li></ul>\n");
}

TEST_F(LinuxUpdateEngineTest, NothingNewerEndsTheSessionAndOnlyAUserCheckSaysSo) {
  start();
  for (const auto& [build, version] : {std::pair{19, "1.9"}, std::pair{20, "2.0"}}) {
    SCOPED_TRACE(version);
    events.calls.clear();
    engine->runScheduledCheck();
    serveFeed(feedOffering(build, version));
    EXPECT_THAT(events.calls, ElementsAre("finish"));
    EXPECT_THAT(presenter->upToDate, IsEmpty());

    events.calls.clear();
    engine->checkForUpdates();
    serveFeed(feedOffering(build, version));
    EXPECT_THAT(events.calls, ElementsAre("finish"));
    EXPECT_THAT(presenter->upToDate, ElementsAre("2.0"));
    presenter->upToDate.clear();
    EXPECT_THAT(presenter->offers, IsEmpty());
  }
}

TEST_F(LinuxUpdateEngineTest, RefusesFeedsWhoseSignatureDoesNotVerifyAndDownloadsNothing) {
  const std::string feed = newerFeed();
  const std::string unsignedFeed = feed.substr(0, feed.rfind("<!-- sparkle-signatures:"));
  std::string flipped = feed;
  flipped[flipped.find("<sparkle:version>") + 18] ^= 0x02;  // build 21 becomes 23
  const std::string otherKey = feedOffering(21, "2.1", Signing::makeKeyPair().privateKey);
  for (const std::string& bad : {unsignedFeed, flipped, otherKey}) {
    for (const bool user : {false, true}) {
      SCOPED_TRACE(user ? "user check" : "scheduled check");
      events.calls.clear();
      presenter->stopped.clear();
      engine.reset();
      make();
      start();
      inFocus = true;
      engine->setAutomaticallyDownloadsUpdates(!user);
      user ? engine->checkForUpdates() : engine->runScheduledCheck();
      serveFeed(bad);
      EXPECT_THAT(events.calls,
                  ElementsAre("didAbortWithError the feed's signature does not verify with the "
                              "public key",
                              "finish"));
      EXPECT_EQ(fileTransfers(), 0u);
      EXPECT_THAT(presenter->offers, IsEmpty());
      EXPECT_EQ(presenter->stopped.size(), user ? 1u : 0u);
    }
  }
}

TEST_F(LinuxUpdateEngineTest, ATransferThatFailsIsOneAbortAndAnErrorOnlyForTheUser) {
  start();
  engine->runScheduledCheck();
  lastTransfer().done(Checked<std::string>::failure("couldn't reach updates.example.org"));
  EXPECT_THAT(events.calls,
              ElementsAre("didAbortWithError couldn't reach updates.example.org", "finish"));
  EXPECT_THAT(presenter->stopped, IsEmpty());

  engine->checkForUpdates();
  lastTransfer().done(Checked<std::string>::failure("the server took too long"));
  EXPECT_THAT(presenter->stopped, ElementsAre("the server took too long"));

  // What the user and the log are told names no credentials and carries no control characters.
  events.calls.clear();
  engine->checkForUpdates();
  lastTransfer().done(Checked<std::string>::failure(
      "couldn't fetch https://me:secret@updates.example.org/appcast.xml?key=1: \x1b[31mno\n"));
  const std::string safe = "couldn't fetch https://updates.example.org: \\x1b[31mno\\n";
  EXPECT_EQ(presenter->stopped.back(), safe);
  EXPECT_THAT(events.calls, ElementsAre("didAbortWithError " + safe, "finish"));
}

// The windows the first start opened (set-up, about, the support reminder) are not opened again
// by every update; the other arguments stay.
TEST_F(LinuxUpdateEngineTest, InstallDownloadsInstallsAndRestartsWithoutTheOneShotArguments) {
  start();
  engine->checkForUpdates();
  serveFeed(newerFeed());
  presenter->answer(UpdatePresenter::Answer::install);
  EXPECT_EQ(presenter->downloadingShown, 1);
  ASSERT_EQ(fileTransfers(), 1u);
  EXPECT_EQ(lastTransfer().url, archiveAddress);
  EXPECT_EQ(lastTransfer().maxBytes, archive.size());
  EXPECT_GE(lastTransfer().timeoutMs, 10 * 60 * 1000);  // time for a slow connection
  const std::string downloaded = lastTransfer().path;
  serveArchive(archive);

  EXPECT_THAT(installation.installedArchives, ElementsAre(archive));
  EXPECT_THAT(installation.installedBuilds, ElementsAre("21"));
  ASSERT_EQ(installation.restarts.size(), 1u);
  EXPECT_EQ(installation.restarts[0].first, "/opt/Jolstrand/bin/jolstrand");
  EXPECT_THAT(installation.restarts[0].second, ElementsAre("--trace", "--list"));
  EXPECT_THAT(events.calls, ElementsAre("engine shows 2.1", "attention", "finish"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(downloaded)));
}

TEST_F(LinuxUpdateEngineTest, AFailedInstallIsReportedAndRestartsNothing) {
  installation.installFails = "the archive's signature does not verify with the public key";
  start();
  for (const bool user : {true, false}) {
    SCOPED_TRACE(user ? "user check" : "scheduled check in focus");
    events.calls.clear();
    presenter->stopped.clear();
    inFocus = true;
    user ? engine->checkForUpdates() : engine->runScheduledCheck();
    serveFeed(newerFeed());
    presenter->answer(UpdatePresenter::Answer::install);
    serveArchive("tampered");
    EXPECT_EQ(installation.installedArchives.back(), "tampered");
    EXPECT_THAT(installation.restarts, IsEmpty());
    EXPECT_EQ(events.calls.end()[-2], "didAbortWithError " + *installation.installFails);
    EXPECT_EQ(events.calls.back(), "finish");
    EXPECT_THAT(presenter->stopped, ElementsAre(*installation.installFails));
  }
}

TEST_F(LinuxUpdateEngineTest, LaterOrCancelEndsTheSessionAndStopsTheDownload) {
  start();
  engine->checkForUpdates();
  serveFeed(newerFeed());
  presenter->answer(UpdatePresenter::Answer::later);
  EXPECT_THAT(events.calls, ElementsAre("engine shows 2.1", "attention", "finish"));
  EXPECT_EQ(fileTransfers(), 0u);

  events.calls.clear();
  engine->checkForUpdates();
  serveFeed(newerFeed());
  presenter->answer(UpdatePresenter::Answer::install);
  presenter->cancel();
  EXPECT_THAT(events.calls, ElementsAre("engine shows 2.1", "attention", "finish"));
  EXPECT_FALSE(lastTransfer().done) << "the cancelled download goes on";
  EXPECT_THAT(installation.installedArchives, IsEmpty());
  EXPECT_THAT(events.calls.size(), 3u);
}

TEST_F(LinuxUpdateEngineTest, ASecondCheckJoinsTheFirstAndChecksWaitWhileAnOfferIsOpen) {
  start();
  engine->runScheduledCheck();
  engine->checkForUpdates();  // joins: the scheduled check now answers as the user's
  ASSERT_EQ(downloads->transfers.size(), 1u);
  serveFeed(feedOffering(20, "2.0"));
  EXPECT_THAT(presenter->upToDate, ElementsAre("2.0"));

  engine->checkForUpdates();
  serveFeed(newerFeed());
  engine->runScheduledCheck();
  engine->checkForUpdates();  // brings the open offer forward again
  EXPECT_EQ(downloads->transfers.size(), 2u);
  EXPECT_EQ(presenter->offers.size(), 2u);
}

TEST_F(LinuxUpdateEngineTest, AutomaticDownloadsVerifyInTheBackgroundAndInstallAtOnce) {
  findNewerUpdateWithAutomaticDownloads();
  EXPECT_THAT(events.calls, IsEmpty());  // nothing is announced before the archive verifies
  serveArchive(archive);
  EXPECT_THAT(events.calls, ElementsAre("willInstallUpdateOnQuit 2.1", "finish"));
  EXPECT_THAT(installation.installedArchives, ElementsAre(archive));
  EXPECT_EQ(installation.restarts.size(), 1u);
  EXPECT_THAT(presenter->offers, IsEmpty());
}

// The program has already cleared its reminder for the check from its menu: the user is shown the
// update downloading in the background, and may watch it or leave it to go on.
TEST_F(LinuxUpdateEngineTest, ACheckDuringABackgroundDownloadShowsTheUpdate) {
  findNewerUpdateWithAutomaticDownloads();
  engine->checkForUpdates();
  ASSERT_EQ(presenter->offers.size(), 1u);
  EXPECT_EQ(presenter->offers[0].newVersion, "2.1");
  presenter->answer(UpdatePresenter::Answer::later);
  EXPECT_TRUE(lastTransfer().done) << "the download stopped";

  engine->checkForUpdates();
  ASSERT_EQ(presenter->offers.size(), 2u);
  presenter->answer(UpdatePresenter::Answer::install);
  EXPECT_EQ(presenter->downloadingShown, 1);
  EXPECT_EQ(fileTransfers(), 1u);
  serveArchive(archive + "!");
  EXPECT_EQ(presenter->stopped.size(), 1u);  // the user who watched sees the failure
  EXPECT_THAT(installation.installedArchives, IsEmpty());
}

TEST_F(LinuxUpdateEngineTest, AutomaticDownloadsRefuseAnArchiveThatDoesNotVerify) {
  engine->setAutomaticallyDownloadsUpdates(true);
  start();
  for (std::string bad : {archive + "!", archive}) {
    if (bad == archive) bad[3] ^= 0x01;
    events.calls.clear();
    engine->runScheduledCheck();
    serveFeed(newerFeed());
    serveArchive(bad);
    ASSERT_EQ(events.calls.size(), 2u);
    EXPECT_THAT(events.calls[0], HasSubstr("didAbortWithError the archive"));
    EXPECT_THAT(installation.installedArchives, IsEmpty());
  }
}

TEST_F(LinuxUpdateEngineTest, AnUpdateTheProgramDoesNotTakeOverIsInstalledAtQuitWithoutRestart) {
  events.installAtOnce = false;
  events.takesOver = false;
  findNewerUpdateWithAutomaticDownloads();
  serveArchive(archive);
  EXPECT_THAT(installation.installedArchives, IsEmpty());
  engine->checkForUpdates();  // waits for the quit
  EXPECT_EQ(downloads->transfers.size(), 2u);

  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
  EXPECT_THAT(installation.installedArchives, ElementsAre(archive));
  EXPECT_THAT(installation.restarts, IsEmpty());
  EXPECT_EQ(events.calls.back(), "finish");
}

// The download may end while the user still reads the offer: Install then installs it at once.
TEST_F(LinuxUpdateEngineTest, InstallsADownloadThatFinishedWhileTheOfferWasOpen) {
  events.installAtOnce = false;
  events.takesOver = false;
  findNewerUpdateWithAutomaticDownloads();
  engine->checkForUpdates();
  ASSERT_EQ(presenter->offers.size(), 1u);
  serveArchive(archive);
  EXPECT_THAT(installation.installedArchives, IsEmpty());
  presenter->answer(UpdatePresenter::Answer::install);
  EXPECT_EQ(presenter->downloadingShown, 0);
  EXPECT_THAT(installation.installedArchives, ElementsAre(archive));
  EXPECT_EQ(installation.restarts.size(), 1u);
}

TEST_F(LinuxUpdateEngineTest, AnUpdateTakenOverWaitsForTheProgramsWord) {
  events.installAtOnce = false;
  findNewerUpdateWithAutomaticDownloads();
  serveArchive(archive);
  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
  EXPECT_THAT(installation.installedArchives, IsEmpty());
  events.pendingInstall();
  EXPECT_THAT(installation.installedArchives, ElementsAre(archive));
  EXPECT_EQ(installation.restarts.size(), 1u);
  events.pendingInstall();  // a second word installs nothing more
  EXPECT_EQ(installation.installedArchives.size(), 1u);
}

TEST_F(LinuxUpdateEngineTest, KeepsTheAutomaticDownloadSettingAcrossRuns) {
  EXPECT_FALSE(engine->automaticallyDownloadsUpdates());
  engine->setAutomaticallyDownloadsUpdates(true);
  EXPECT_TRUE(stored("automaticallyDownloadsUpdates").toBool());
  make();
  EXPECT_TRUE(engine->automaticallyDownloadsUpdates());
  engine->setAutomaticallyDownloadsUpdates(false);
  EXPECT_FALSE(stored("automaticallyDownloadsUpdates").toBool());
}

TEST_F(LinuxUpdateEngineTest, AnEngineDestroyedDuringATransferHearsNothingMore) {
  start();
  engine->checkForUpdates();
  serveFeed(newerFeed());
  presenter->answer(UpdatePresenter::Answer::install);
  engine->runScheduledCheck();
  const std::vector<std::string> before = events.calls;
  Transfer transfer = lastTransfer();
  engine.reset();
  EXPECT_TRUE(downloads->destroyed);
  // A transfer that would still report (against its contract) finds nothing to call.
  std::ofstream(transfer.path, std::ios::binary) << archive;
  transfer.done(transfer.path);
  EXPECT_EQ(events.calls, before);
  EXPECT_THAT(installation.installedArchives, IsEmpty());
}

// The whole road through the launcher's Updater, with the lines it logs: a scheduled find left
// to the menu, the menu's check, Install, the restart; then a tampered feed; then an automatic
// download that the Updater installs at once.
TEST_F(LinuxUpdateEngineTest, WithTheUpdaterEachStepIsOneLogLine) {
  std::vector<std::string> log;
  const LogCapture capture([&](std::string_view line) { log.emplace_back(line); });
  const ProgramInfo info(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                         "<key>JolstrandUpdateFeed</key><string>" +
                         feedAddress + "</string><key>SUPublicEDKey</key><string>" +
                         key().publicKey + "</string></dict></plist>");
  LinuxUpdateEngine* linuxEngine = nullptr;
  Updater updater(
      info,
      [&](UpdateEngineEvents& to) {
        auto made = build(to, defaultRunning());
        linuxEngine = made.get();
        return made;
      },
      [] {});
  updater.start();
  ASSERT_TRUE(updater.isOn());

  linuxEngine->runScheduledCheck();
  serveFeed(newerFeed());
  EXPECT_EQ(updater.waiting(), "2.1");
  updater.checkForUpdates();
  EXPECT_EQ(updater.waiting(), std::nullopt);
  serveFeed(newerFeed());
  presenter->answer(UpdatePresenter::Answer::install);
  serveArchive(archive);
  EXPECT_EQ(installation.restarts.size(), 1u);

  std::string tampered = newerFeed();
  tampered[tampered.find("Faster")] = 'f';
  linuxEngine->runScheduledCheck();
  serveFeed(tampered);

  linuxEngine->setAutomaticallyDownloadsUpdates(true);
  linuxEngine->runScheduledCheck();
  serveFeed(newerFeed());
  serveArchive(archive);
  EXPECT_EQ(installation.restarts.size(), 2u);
  EXPECT_THAT(log, ElementsAre("Jolstrand: 2.1 is available",
                               "Jolstrand: update stopped: the feed's signature does not verify "
                               "with the public key",
                               "Jolstrand: installing 2.1"));
}

// A feed once seen cannot be taken back by serving an older one: neither a lower build (here 21
// after 22 was offered and put off) nor an older date. Each refusal is logged once, and the next
// start remembers.
TEST_F(LinuxUpdateEngineTest, RefusesFeedsOlderThanOneSeenOnceAndRemembersThem) {
  start();
  engine->runScheduledCheck();
  serveFeed(feedDated(22, 30));
  EXPECT_EQ(stored("highestBuildSeen").toString(), "22");
  EXPECT_EQ(stored("newestFeedDate").toLongLong(), 30 * 86400);
  const struct {
    std::string feed;
    const char* refusal;
  } replays[] = {{feedDated(21, 40), "offers build 21, older than build 22"},
                 {feedDated(22, 20), "dated more than a day before"}};
  for (const auto& replay : replays) {
    SCOPED_TRACE(replay.refusal);
    for (int run = 0; run < 2; ++run) {
      make();
      start();
      for (int check = 0; check < 2; ++check) {
        events.calls.clear();
        engine->runScheduledCheck();
        serveFeed(replay.feed);
        if (run == 0 && check == 0) {
          ASSERT_EQ(events.calls.size(), 2u);
          EXPECT_THAT(events.calls[0], HasSubstr(replay.refusal));
        } else if (run == 0) {
          EXPECT_THAT(events.calls, ElementsAre("finish"));  // said once
        }
      }
      engine->checkForUpdates();
      serveFeed(replay.feed);
      ASSERT_FALSE(presenter->stopped.empty());
      EXPECT_THAT(presenter->stopped.back(), HasSubstr(replay.refusal));
      EXPECT_EQ(fileTransfers(), 0u);
    }
  }
  engine->checkForUpdates();
  serveFeed(feedDated(22, 30));
  EXPECT_EQ(presenter->offers.size(), 1u);
}

TEST_F(LinuxUpdateEngineTest, PassesOverItemsForAnotherSystemOrArchitecture) {
  start();
  for (const Signing::ArchiveTarget& other :
       {Signing::ArchiveTarget{"linux", "aarch64"}, Signing::ArchiveTarget{"macos", "x86_64"}}) {
    engine->checkForUpdates();
    serveFeed(feedDated(21, 1, other));
    EXPECT_THAT(presenter->upToDate, ElementsAre("2.0"));
    presenter->upToDate.clear();
  }
  engine->checkForUpdates();
  serveFeed(feedDated(21, 1, {"linux", "x86_64"}));
  EXPECT_EQ(presenter->offers.size(), 1u);
}

// Before anything moves the engine notes the build and the folder the old version goes to; the
// restart can go back there; the next start removes exactly that folder, and when it is the old
// version that runs (put back because the new one did not start), that build is not offered
// again.
TEST_F(LinuxUpdateEngineTest, RemembersEachInstallationUntilTheNextStartHasSettledIt) {
  start();
  engine->checkForUpdates();
  serveFeed(newerFeed());
  presenter->answer(UpdatePresenter::Answer::install);
  serveArchive(archive);
  EXPECT_THAT(installation.rollbacks, ElementsAre("/opt/Jolstrand from /opt/Jolstrand.old-20"));
  EXPECT_EQ(stored("updateInstallingBuild").toString(), "21");
  EXPECT_EQ(stored("updateReplacedFolder").toString(), "/opt/Jolstrand.old-20");

  std::vector<std::string> log;
  const LogCapture capture([&](std::string_view line) { log.emplace_back(line); });
  const QString putAside = folder.filePath(QStringLiteral("Jolstrand.old-20"));
  for (const bool newVersionStarted : {true, false}) {
    SCOPED_TRACE(newVersionStarted ? "the new version runs" : "the old version was put back");
    settings.setValue("updateInstallingBuild", "21");
    settings.setValue("updateReplacedFolder", putAside);
    QDir().mkpath(putAside);
    RunningBuild running = defaultRunning();
    if (newVersionStarted) running.build = "21";
    installation = Installation();
    make(running);
    start();
    EXPECT_THAT(installation.leftoversRemoved,
                ElementsAre("/opt/Jolstrand and " + putAside.toStdString()));
    EXPECT_FALSE(stored("updateInstallingBuild").isValid());
    EXPECT_FALSE(stored("updateReplacedFolder").isValid());
  }
  EXPECT_THAT(log, ElementsAre("Jolstrand: the update to build 21 did not start on this machine, "
                               "so build 20 was put back"));
  EXPECT_EQ(stored("failedUpdateBuild").toString(), "21");
  engine->checkForUpdates();
  serveFeed(newerFeed());
  EXPECT_THAT(presenter->upToDate, ElementsAre("2.0"));
  engine->checkForUpdates();
  serveFeed(feedDated(22, 1));
  EXPECT_EQ(presenter->offers.size(), 1u);
}

TEST_F(LinuxUpdateEngineTest, DownloadsNoArchiveAnnouncedLargerThanAnUpdateMayBe) {
  const std::string text(newerFeed().substr(0, newerFeed().rfind("<!-- sparkle-signatures:")));
  const std::string length = "length=\"" + std::to_string(archive.size()) + "\"";
  std::string large = text;
  large.replace(large.find(length), length.size(), "length=\"536870913\"");
  start();
  engine->checkForUpdates();
  serveFeed(Signing::signFeed(large, key().privateKey));
  presenter->answer(UpdatePresenter::Answer::install);
  EXPECT_EQ(fileTransfers(), 0u);
  EXPECT_THAT(presenter->stopped,
              ElementsAre("the feed announces an archive of 536870913 bytes, more than the 512 "
                          "MiB an update may have"));
}

}  // namespace
}  // namespace jolstrand
