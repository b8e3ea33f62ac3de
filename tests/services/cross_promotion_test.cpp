// Cross-promotion: the sheets as the game reads them, the lists it keeps, the views' rotation,
// pictures and taps, and what the local server's faults leave behind.
#include <algorithm>
#include <set>

#include "cross_promotion_fixture.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/installed_apps.hpp"
#include "services/manager_ads.hpp"
#include "services/moregame_sheet.hpp"

using qvtest::CrossPromotionScene;
using qvtest::PictureFile;

namespace {

// ---------------------------------------------------------------------------------------------
// The sheet's text

TEST(MoregameSheet, RowsStopAtTheFirstEmptyFirstCellAndTheHeaderIsSkipped) {
    // The text mixes both kinds of line ending and has a row that is one cell short. The row with
    // an empty name ends the reading, so Delta is lost although its own line is complete.
    const std::string text =
        "name,link,icon,show,full\r\n"
        "Alpha,https://s/app/a.one,http://h/a,TRUE,http://f/a\r\n"
        "Beta,https://s/app/b.two,http://h/b.png,true\n"
        ",https://s/app/c.three,http://h/c,true\n"
        "Delta,https://s/app/d.four,http://h/d,true\n";
    auto rows = moregame_sheet::Split(text);
    ASSERT_EQ(rows.size(), 3u);  // header and two data lines
    EXPECT_EQ(rows[1][4], "http://f/a");  // the carriage return is gone
    // ParseSmall passes over row 0, so three rows give two games. A sheet without a header would
    // lose its first game.
    auto list = moregame_sheet::ParseSmall(rows);
    ASSERT_EQ(list.Moregames.size(), 2u);
    EXPECT_EQ(*list.Moregames[0].GameName, "Alpha");
    EXPECT_EQ(*list.Moregames[1].GameName, "Beta");
    EXPECT_FALSE(list.Moregames[1].FullLink.has_value()) << "a missing trailing cell reads as absent";
}

// The small list's columns are name, store link, icon and include flag. The flag counts as set for
// "true" in any mix of cases and for no other word tried here. The icon gets ".png" added unless
// that text already occurs in the address: "a.png?v=2" stays as it is although it does not end in
// ".png".
TEST(MoregameSheet, ColumnsIncludeFlagsShortRowsAndPictureAddresses) {
    struct Case {
        const char* line;
        bool included;
        const char* icon;  // "" absent
    } cases[] = {
        {"A,https://s/app/a,http://h/icon,true", true, "http://h/icon.png"},
        {"A,https://s/app/a,http://h/ICON.PNG,True", true, "http://h/ICON.PNG.png"},  // the test is case-sensitive
        {"A,https://s/app/a,http://h/a.png?v=2,tRUE", true, "http://h/a.png?v=2"},
        {"A,https://s/app/a,http://h/a,false", false, ""},
        {"A,https://s/app/a,http://h/a,yes", false, ""},
        {"A,https://s/app/a,http://h/a", false, ""},  // no include column: not included
        {"A,https://s/app/a,,true", true, ""},         // no icon: absent, not ".png"
        {"A", false, ""},                              // an index past the row's end is never read
    };
    for (const Case& c : cases) {
        // The "h" line stands in for the header, so the case's line is the first row read as a
        // game.
        auto list = moregame_sheet::ParseSmall(moregame_sheet::Split(std::string("h\n") + c.line));
        ASSERT_EQ(list.Moregames.size(), c.included ? 1u : 0u) << c.line;
        // Where a row is left out there is no game to look at, so the expected icon of those cases
        // is not compared.
        if (!c.included) continue;
        const auto& icon = list.Moregames[0].IconLink;
        // An absent icon reads as an empty string here, so an empty cell that had been turned into
        // ".png" would fail the comparison.
        EXPECT_EQ(icon.value_or(""), c.icon) << c.line;
    }
    // The full list: landscape, portrait, include, full link.
    auto full = moregame_sheet::ParseFull(moregame_sheet::Split("h\nF,https://s/app/f,http://h/land,http://h/port.png,TRUE,http://q\nG,l,x,y,false"));
    // G is complete but its flag is false, so of the two rows only F is kept.
    ASSERT_EQ(full.Moregames.size(), 1u);
    // Both picture columns follow the icon's rule: "land" gains the ending, while "port.png" is
    // left alone.
    EXPECT_EQ(*full.Moregames[0].IconFullHorLink, "http://h/land.png");
    EXPECT_EQ(*full.Moregames[0].IconFullVerLink, "http://h/port.png");
    EXPECT_EQ(*full.Moregames[0].FullLink, "http://q");
    // The full list has no small icon, and the field has to stay unset instead of borrowing one of
    // the full pictures.
    EXPECT_FALSE(full.Moregames[0].IconLink.has_value());
}

// The package id is the part of the store link after the configured prefix. It later names a
// desktop entry and goes into an opened address, so anything that could change a path or a command
// gives an empty string.
TEST(MoregameSheet, PackageIdsAreCheckedBeforeTheyNameAnythingOrGoAnywhere) {
    qv::Settings::Override("pages.storeAppDetails", "https://store.example/app/");
    // Wraps a link in an otherwise empty game, because GetPackage takes the whole record.
    auto pkg = [](const std::string& link) {
        MoregameInfor g;
        g.GameLink = link;
        return MoregameManager::GetPackage(g);
    };
    EXPECT_EQ(pkg("https://store.example/app/com.maker.game_2"), "com.maker.game_2");
    // These try parent folders, shell characters, a further path part, nothing after the prefix,
    // another host and a leading dot.
    for (const char* bad : {"https://store.example/app/../../etc/passwd", "https://store.example/app/com.x;rm -rf",
                            "https://store.example/app/com.x/y", "https://store.example/app/", "https://other.example/com.x",
                            "https://store.example/app/.hidden", "https://store.example/app/$(id)"})
        EXPECT_EQ(pkg(bad), "") << bad;
    // Called directly with a path instead of an id, the installation check must also answer no.
    EXPECT_FALSE(CrossPromotionController::CheckAppInstallation("../../../../etc/passwd"));
    // This is a plain TEST without the fixture's TearDown, so it has to undo its own override or
    // later tests would inherit it.
    qv::Settings::Reset();
}

// ---------------------------------------------------------------------------------------------
// Lists and views on the local server

struct CrossPromotion : CrossPromotionScene {
    // Three games of the small list with PNG icons, the full list with one game per kind.
    void ServeThree() {
        // The icon addresses cover the three forms: no ending, ".png" and ".jpg". Since ".png" is
        // added where it is missing, the server must offer the first as one.png and the last as
        // three.jpg.png.
        ServeSheets(Sheet({"One," + storePrefix + "com.q.one," + server.Url("/icons/one") + ",true",
                           "Two," + storePrefix + "com.q.two," + server.Url("/icons/two.png") + ",TRUE",
                           "Three," + storePrefix + "com.q.three," + server.Url("/icons/three.jpg") + ",true"}),
                    "");
        server.Serve("/icons/one.png", PictureFile(8, 8, 255, 0, 0), "image/png");
        server.Serve("/icons/two.png", PictureFile(8, 8, 0, 255, 0), "image/png");
        // JPEG data under a name ending in ".png": the decoder has to go by the content. Its
        // 16-pixel width tells it from the 8-pixel icons.
        server.Serve("/icons/three.jpg.png", PictureFile(16, 16, 0, 0, 255, true), "image/jpeg");
    }
};

TEST_F(CrossPromotion, TheSheetsAreAskedForOnceWithTheirKeyAndTabAndTheListsFill) {
    ServeThree();
    Build(false);
    // The two lists load separately, so the test waits for both flags before it looks at either.
    ASSERT_TRUE(StepUntil([] { return MoregameManager::IsMoregameLoaded && MoregameManager::IsFullMoregameLoaded; }));
    EXPECT_EQ(manager->MoregameInfors.Moregames.size(), 3u);
    EXPECT_EQ(manager->_moregameCanUse.size(), 3u);
    auto seen = server.Seen();
    // The whole query is compared, with the key and tab numbers that SetUp put in the settings. A
    // count of 1 rules out a repeated request as well as a missing one.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "/spreadsheet/ccc?key=DOC1&usp=sharing&output=csv&id=KEY&gid=11"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "/spreadsheet/ccc?key=DOC1&usp=sharing&output=csv&id=KEY&gid=22"), 1);
    EXPECT_TRUE(qv::Log::Contains("cross promotion: sheet 11: name,link,icon,show,full"));
}

// B and C stand side by side on purpose. Removing B moves C into its place, and a walk that then
// went on to the next position would step over C and keep an installed game.
TEST_F(CrossPromotion, NeighbouringInstalledGamesAreBothDropped) {
    ServeSheets(Sheet({"A," + storePrefix + "com.q.a,http://h/a,true", "B," + storePrefix + "com.q.b,http://h/b,true",
                       "C," + storePrefix + "com.q.c,http://h/c,true", "D," + storePrefix + "com.q.d,http://h/d,true"}),
                "h\nB," + storePrefix + "com.q.b,http://h/l,http://h/p,true\nD," + storePrefix + "com.q.d,http://h/l,http://h/p,true");
    // Install writes a desktop entry in the scratch folder. It has to be there before the sheets
    // are read, as the lists are filtered when they load.
    Install("com.q.b");
    Install("com.q.c");
    Build(false);
    ASSERT_TRUE(StepUntil([] { return MoregameManager::IsMoregameLoaded && MoregameManager::IsFullMoregameLoaded; }));
    std::vector<std::string> names;
    for (const auto& g : manager->MoregameInfors.Moregames) names.push_back(*g.GameName);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "D"}));
    // The full list is filtered by the same rule: B is installed and goes, D stays.
    ASSERT_EQ(manager->FullMoregameInfors.Moregames.size(), 1u);
    EXPECT_EQ(*manager->FullMoregameInfors.Moregames[0].GameName, "D");
}

TEST_F(CrossPromotion, ARotatingViewShowsThreeDifferentGamesThenTheSameOrderAgainFromItsCache) {
    ServeThree();
    // One second per game is 60 frames of the fixture's 1/60 s.
    Build(true, true, 1.f);
    // The first game marks the start of the rotation. The 30 frames after it place each sample in
    // the middle of a turn, so a frame more or less at the change cannot alter what is read.
    ASSERT_TRUE(StepUntil([&] { return item->Infor.has_value(); }));
    // Half-way between rotation steps, one second apart.
    Step(30);
    std::vector<std::string> order{Shown()};
    for (int i = 0; i < 5; ++i) {
        Step(60);
        order.push_back(Shown());
    }
    EXPECT_TRUE(IconShown());
    // Six samples are taken. The first three must all differ, and the last three must repeat them
    // in the same order.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.begin() + 3).size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.begin() + 3, order.end()), std::vector<std::string>(order.begin(), order.begin() + 3));
    // Each icon was fetched once, ".png" appended where missing, JPEG decoded too.
    EXPECT_EQ(server.Count("/icons/one.png"), 1);
    EXPECT_EQ(server.Count("/icons/two.png"), 1);
    EXPECT_EQ(server.Count("/icons/three.jpg.png"), 1);
    EXPECT_EQ(manager->MoregameLoaded.size(), 3u);
    // The cache is keyed by package id, and the width shows that it was the JPEG that was decoded
    // and stored there.
    EXPECT_EQ(manager->MoregameLoaded.at("com.q.three")->width(), 16);
    // A frame that sat through the fixture's 0.5 s time-out would break this bound, so loading
    // must not hold up the game.
    EXPECT_LT(slowestFrame, 0.25);
}

TEST_F(CrossPromotion, ATapSendsItsEventAndOpensTheStorePageOfItsPackage) {
    ServeThree();
    Build(true);
    ASSERT_TRUE(StepUntil([&] { return IconShown(); }));
    // The package is read from the view, so the test does not depend on which of the three games
    // came up first.
    const std::string package = MoregameManager::GetPackage(*item->Infor);
    // SetUp switched launching off, so the address is recorded in Opened and no browser starts.
    item->OnClick();
    ASSERT_EQ(qv::UrlOpener::Opened().size(), 1u);
    EXPECT_EQ(qv::UrlOpener::Opened()[0], storePrefix + package);
    ASSERT_FALSE(qv::Analytics::RecentLines().empty());
    EXPECT_NE(qv::Analytics::RecentLines().back().find("\"event\":\"Click Moregame\""), std::string::npos);
    // Closing hides the view's own node, so activeSelf is asked rather than the state inherited
    // from its parents.
    item->OnClickClose();
    EXPECT_FALSE(item->node()->activeSelf());
}

TEST_F(CrossPromotion, APortraitFullPanelNeverShowsALandscapeOnlyGame) {
    // The small list is a bare header and stays empty. Wide has an empty portrait cell, while Tall
    // has pictures for both orientations, so in portrait just Tall qualifies.
    ServeSheets("h\n",
                "h\nWide," + storePrefix + "com.q.wide," + server.Url("/full/wide") + ",,true\n" + "Tall," + storePrefix +
                    "com.q.tall," + server.Url("/full/wide2") + "," + server.Url("/full/tall") + ",true");
    server.Serve("/full/tall.png", PictureFile(9, 16, 10, 20, 30), "image/png");
    server.Serve("/full/wide.png", PictureFile(16, 9, 10, 20, 30), "image/png");
    // The orientation must be set before Build, because the start-up fetch chooses its pictures by
    // it.
    qv::Screen::width = 720;
    qv::Screen::height = 1280;
    Build(false);
    ASSERT_TRUE(StepUntil([] { return MoregameManager::IsFullMoregameLoaded; }));
    // The start-up fetched the portrait pictures only.
    ASSERT_TRUE(StepUntil([&] { return manager->FullMoregameLoaded.count("com.q.tall") == 1; }));
    // The landscape picture is on offer from the server, so a count of zero means it was not asked
    // for.
    EXPECT_EQ(server.Count("/full/wide.png"), 0);

    ManagerAds ads;  // the panel opens through the ads manager's operation
    ads.ShowMoregame();
    qv::Node* panel = scene->root()->FindDeep("MoreGameFullVer");
    ASSERT_NE(panel, nullptr);
    auto* full = panel->GetComponent<MoregameFull>();
    ASSERT_NE(full, nullptr);
    // Many draws, since a single one could hit the right game by luck. Clearing Infor and
    // IsLoading makes each round begin as if the panel held nothing. A draw may come back empty,
    // but it must not bring Wide.
    for (int i = 0; i < 40; ++i) {
        full->Infor.reset();
        full->IsLoading = false;
        manager->GetGame(*full);
        if (full->Infor) {
            EXPECT_EQ(*full->Infor->GameName, "Tall");
        }
    }
    Step(2);
    EXPECT_TRUE(full->IconView->node()->activeInHierarchy());
    EXPECT_TRUE(full->imgBlack->node()->activeInHierarchy());
    full->OnClick();
    // The panel reports under an event name of its own, different from the small view's "Click
    // Moregame".
    EXPECT_NE(qv::Analytics::RecentLines().back().find("\"event\":\"Click Moregame Full\""), std::string::npos);
    EXPECT_EQ(qv::UrlOpener::Opened().back(), storePrefix + "com.q.tall");
    // The panel is removed from the scene, not merely hidden, and the lookup comes after a Step so
    // that the removal has taken place.
    full->OnClickClose();
    Step();
    EXPECT_EQ(scene->root()->FindDeep("MoreGameFullVer"), nullptr);
}

// Every fault of the server: the game goes on (frames keep coming, none waits), nothing crashes,
// and the view keeps what it had: nothing, here.
struct Fault {
    const char* name;
    // A plain function pointer, so the entries cannot capture anything and receive the running
    // fixture instead. It is called before Build, when no request has been made yet.
    void (*arrange)(CrossPromotion&);
    bool listed = false;  // the sheet came and its game went to the view: the picture failed
};
// The first four entries spoil the sheet, so no game reaches the view. The others deliver a good
// sheet with one game, A, and spoil its picture; they set listed to true.
const Fault kFaults[] = {
    {"Refused", [](CrossPromotion&) {
         // Replaces the address of the test server, so both sheet requests go to a port that
         // refuses the connection.
         qv::Settings::Override("crossPromotion.sheetService", "http://127.0.0.1:" + std::to_string(qvtest::RefusingPort()));
     }},
    {"StalledSheet", [](CrossPromotion& t) { t.server.Stall("/spreadsheet/ccc"); }},
    {"MissingSheet", [](CrossPromotion& t) { t.server.Status("/spreadsheet/ccc", 404); }},
    {"GarbageSheet", [](CrossPromotion& t) { t.server.Serve("/spreadsheet/ccc", std::string("\x00\xff,\x01\n\x02", 6)); }},
    {"StalledPicture", [](CrossPromotion& t) {
         // The sheet says "/p/a", but the view asks for "/p/a.png" because the ending is added.
         // The fault therefore sits on the longer path.
         t.ServeSheets(t.Sheet({"A," + t.storePrefix + "com.q.a," + t.server.Url("/p/a") + ",true"}), "h");
         t.server.Stall("/p/a.png");
     }, true},
    {"MissingPicture", [](CrossPromotion& t) {
         t.ServeSheets(t.Sheet({"A," + t.storePrefix + "com.q.a," + t.server.Url("/p/none") + ",true"}), "h");
     }, true},
    {"GarbagePicture", [](CrossPromotion& t) {
         t.ServeSheets(t.Sheet({"A," + t.storePrefix + "com.q.a," + t.server.Url("/p/a") + ",true"}), "h");
         // The data begins with a real PNG signature, so looking at the first bytes is not enough
         // to turn it down; it has to fail in decoding.
         t.server.Serve("/p/a.png", "\x89PNG\r\n\x1a\n this is no picture", "image/png");
     }, true},
    {"PictureOverTheCap", [](CrossPromotion& t) {
         // The picture itself is valid, so what stops it is the limit of 100 bytes.
         qv::Settings::Override("crossPromotion.maxPictureBytes", "100");
         t.ServeSheets(t.Sheet({"A," + t.storePrefix + "com.q.a," + t.server.Url("/p/a") + ",true"}), "h");
         t.server.Serve("/p/a.png", PictureFile(200, 200, 1, 2, 3), "image/png");
     }, true},
    {"RedirectToAFile", [](CrossPromotion& t) {
         t.ServeSheets(t.Sheet({"A," + t.storePrefix + "com.q.a," + t.server.Url("/p/a") + ",true"}), "h");
         // The first address is an ordinary one, so the check on the kind of address must hold for
         // the redirect's target too.
         t.server.Redirect("/p/a.png", "file:///etc/hostname");
     }, true},
    {"FileAddressInTheSheet", [](CrossPromotion& t) {
         t.ServeSheets(t.Sheet({"A," + t.storePrefix + "com.q.a,file:///etc/hostname,true"}), "h");
     }, true},
};

struct ServerFault : CrossPromotion, ::testing::WithParamInterface<Fault> {};

TEST_P(ServerFault, LeavesTheViewHiddenAndTheFramesRunning) {
    // Shorter than the fixture's 0.5 s, so that a stalled request has timed out well within the
    // 700 ms the test runs.
    qv::Settings::Override("crossPromotion.timeoutSeconds", "0.3");
    GetParam().arrange(*this);
    Build(true);
    // Past the time-out of the stalls: the game has gone on meanwhile.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    int frames = 0;
    // Loops on real time, not on a number of frames, because the network's time-outs run on the
    // real clock.
    while (std::chrono::steady_clock::now() < end) {
        Step();
        ++frames;
    }
    EXPECT_GT(frames, 20);
    // The bound lies below the 0.3 s time-out, so a frame that waited for a stalled request to
    // give up would be caught.
    EXPECT_LT(slowestFrame, 0.25);
    EXPECT_FALSE(IconShown());
    EXPECT_FALSE(item->IsLoading) << "a failed picture leaves the view free to load again";
    EXPECT_TRUE(manager->MoregameLoaded.empty());
    // The flag is set after a failed sheet as well. It means the attempt is over, not that games
    // arrived, so code waiting for it does not hang.
    EXPECT_TRUE(MoregameManager::IsMoregameLoaded);
    // Tells the two groups apart: with a spoiled picture the view still holds its game, with a
    // spoiled sheet it has none.
    EXPECT_EQ(item->Infor.has_value(), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(Local, ServerFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

TEST_F(CrossPromotion, AViewHiddenDuringItsDownloadLoadsAgainWhenShown) {
    ServeSheets(Sheet({"A," + storePrefix + "com.q.a," + server.Url("/p/slow") + ",true"}), "h");
    // Keeps the first download open, so the view can be hidden while it is still waiting.
    server.Stall("/p/slow.png");
    Build(true);
    ASSERT_TRUE(StepUntil([&] { return item->IsLoading; }));
    item->node()->SetActive(false);
    // Hiding has to clear the flag at once. If it stayed set, the view would take itself for busy
    // when shown again and not start another load.
    EXPECT_FALSE(item->IsLoading);
    // Replaces the stalled answer before the view is shown, so the second request can succeed.
    server.Serve("/p/slow.png", PictureFile(4, 4, 9, 9, 9), "image/png");
    item->node()->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return IconShown(); }));
}

// A repeat of zero would leave no time between games, so it is replaced by 5 seconds and the odd
// value is logged.
TEST_F(CrossPromotion, ARepeatOfZeroIsReadAsFiveSeconds) {
    ServeThree();
    Build(true, true, 0.f);
    ASSERT_TRUE(StepUntil([&] { return item->Infor.has_value(); }));
    EXPECT_TRUE(qv::Log::Contains("timeRepeat 0"));
    EXPECT_FLOAT_EQ(item->timeRepeat, 5.f);
    const std::string first = Shown();
    // About 288 frames bring the clock to 4.8 s, still on the first game. The 24 or so after the
    // check pass the 5 s mark, so the change must fall between 4.8 and 5.2 s.
    Step(static_cast<int>(4.8f / kFrame));
    EXPECT_EQ(Shown(), first);
    Step(static_cast<int>(0.4f / kFrame));
    EXPECT_NE(Shown(), first);
}

// The key is placed into the sheet's query as text. An "&" would add a second gid and a "/" does
// not belong in a key, so such keys stop the request before it is sent.
TEST_F(CrossPromotion, NoKeyOrAKeyThatWouldChangeTheQueryAsksNobody) {
    for (const char* key : {"", "DOC&gid=9", "a/b"}) {
        qv::Settings::Override("crossPromotion.sheetKey", key);
        Build(true);
        // Both flags must still come up, with empty lists, or anything waiting for the sheets
        // would wait for good.
        ASSERT_TRUE(StepUntil([] { return MoregameManager::IsMoregameLoaded && MoregameManager::IsFullMoregameLoaded; }));
        EXPECT_TRUE(manager->MoregameInfors.Moregames.empty()) << key;
        EXPECT_FALSE(IconShown());
        // Each key gets a scene of its own, and the old one is taken down before the next is
        // built.
        scene.reset();
    }
    EXPECT_TRUE(server.Seen().empty());
}

// ---------------------------------------------------------------------------------------------
// Kept videos

TEST_F(CrossPromotion, AVideoIsKeptUnderAPlainNameInsideItsFolderAndOnlyWhenWhole) {
    // The body is no real video: what counts is that the download finished, as the content is not
    // examined.
    server.Serve("/v/clip.mp4", "not really a video", "video/mp4");
    server.Status("/v/broken.mp4", 500);
    Build(false);
    std::vector<std::string> got;
    // Each call to the callback adds one path, so the size of the list counts how many requests
    // were answered.
    auto keep = [&](const std::string& url) { controller->GetVideo(url, [&](const std::string& p) { got.push_back(p); }); };
    keep(server.Url("/v/clip.mp4?session=1"));
    ASSERT_TRUE(StepUntil([&] { return got.size() == 1; }));
    const std::string folder = CrossPromotionController::VideoFolder();
    // The file name is the last part of the address without its query, so "clip.mp4?session=1" is
    // kept as clip.mp4 and any other session finds the same file.
    EXPECT_EQ(got[0], folder + "/clip.mp4");
    EXPECT_TRUE(qv::FileStore::Exists(got[0]));
    // Kept: passed at once, no second request.
    keep(server.Url("/v/clip.mp4"));
    // No Step lies between the request and this check, so a kept video is passed on inside the
    // call.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(server.Count("/v/clip.mp4"), 1);

    // Names that would leave the folder or name nothing keep nothing.
    for (const std::string& url : {server.Url("/v/"), server.Url("/v/.."), server.Url("/v/%2e%2e"), server.Url("/v/a%2fb.mp4"),
                                  std::string("file:///etc/hostname")})
        keep(url);
    // A failed download leaves no file that could count later.
    keep(server.Url("/v/broken.mp4"));
    // Gives the failing download time to finish. Neither the rejected names nor the failed one may
    // call back, so the count stays at 2.
    Step(60);
    EXPECT_EQ(got.size(), 2u);
    std::vector<std::string> files;
    // Walks the whole profile folder and not just the video folder, so a partial download or a
    // file that landed beside it would show up in the list.
    for (const auto& e : std::filesystem::recursive_directory_iterator(qv::Application::persistentDataPath))
        if (e.is_regular_file()) files.push_back(e.path().string());
    EXPECT_EQ(files, std::vector<std::string>{folder + "/clip.mp4"});
}

TEST_F(CrossPromotion, SetUrlStoresTheSwitchesAndFetchesIconAndBanner) {
    server.Serve("/c/icon.png", PictureFile(6, 6, 1, 1, 1), "image/png");
    server.Serve("/c/banner.jpg", PictureFile(30, 10, 1, 1, 1, true), "image/jpeg");
    Build(false);
    // Confirms that the store starts without the value, so the 1 read later must come from SetUrl.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(CrossPromotionController::kEnableVideoOnStart, 0), 0);
    controller->SetUrl(server.Url("/c/icon.png"), server.Url("/c/banner.jpg"), server.Url("/c/v.mp4"), "com.q.x", "", 1, 0, 1, 0, 1,
                       "https://q.example/x");
    // The switches are stored during the call itself; the pictures arrive some frames later and
    // have to be waited for.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(CrossPromotionController::kEnableVideoOnStart, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(CrossPromotionController::kEnableBannerOnSetting, 0), 1);
    EXPECT_TRUE(controller->EnableCrossPromotion);
    ASSERT_TRUE(StepUntil([&] { return controller->appIcon && controller->appBanner; }));
    // The banner is 30 pixels wide and the icon 6, so the width shows that the two did not change
    // places.
    EXPECT_EQ(controller->appBanner->width(), 30);
    // Nothing is served at this address: SetUrl just has to remember it, and the test passes
    // without the video.
    EXPECT_EQ(controller->GetVideoURL(), server.Url("/c/v.mp4"));
}

}  // namespace
