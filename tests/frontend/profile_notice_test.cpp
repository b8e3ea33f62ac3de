// The profile notice on the main panel: shown in the player's language while the store cannot
// save, gone once it can.
#include <fstream>

#include "core/content_files.hpp"
#include "frontend/main_menu_scene.hpp"
#include "nlohmann/json.hpp"

namespace {

// A memory profile whose state the test sets, as a real store reports a failing disk.
class StatusStore : public qv::PrefsStore {
public:
    StatusStore() : inner_(qv::PlayerPrefs::MakeMemoryStore()) {
        // Takes over the keys the scene's set-up has written so far.
        for (auto& key : qv::PlayerPrefs::Store()->Keys()) inner_->Write(key, *qv::PlayerPrefs::Store()->Read(key));
    }
    std::optional<Value> Read(const std::string& key) const override { return inner_->Read(key); }
    void Write(const std::string& key, const Value& value) override { inner_->Write(key, value); }
    void Erase(const std::string& key) override { inner_->Erase(key); }
    void EraseAll() override { inner_->EraseAll(); }
    std::vector<std::string> Keys() const override { return inner_->Keys(); }
    qv::PrefsStatus Status() const override { return {health, "test"}; }

    qv::PrefsHealth health = qv::PrefsHealth::Saving;

private:
    std::shared_ptr<qv::PrefsStore> inner_;
};

// The authored text, read from the texts file itself.
std::string Authored(const char* language, const std::string& key) {
    std::ifstream in(ContentFiles::Path(std::string("texts/") + language + ".json"));
    return nlohmann::json::parse(in)["texts"].value(key, "<no " + key + ">");
}

const std::string kNotice = MenuScene::Main("profileNotice");
const std::string kText = MenuScene::Main("profileNotice/profileNoticeTxt");

struct NoticeCase {
    const char* name;
    qv::PrefsHealth health;
    int language;
    const char* file;
    const char* key;  // nullptr: no notice
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class ProfileNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(ProfileNoticeTest, ShowsTheStoresStateInThePlayersLanguage) {
    std::shared_ptr<StatusStore> store;
    MenuScene::Setup s;
    s.language = GetParam().language;
    s.profile = [&] {
        store = std::make_shared<StatusStore>();
        store->health = GetParam().health;
        qv::PlayerPrefs::SetStore(store);
    };
    MenuScene m(s);
    m.StepSeconds(0.1f);
    if (!GetParam().key) {
        EXPECT_FALSE(m.Shown(kNotice));
        return;
    }
    EXPECT_TRUE(m.Shown(kNotice));
    EXPECT_EQ(m.TextAt(kText), Authored(GetParam().file, GetParam().key));
    // The disk has room again: the notice goes on the next look.
    store->health = qv::PrefsHealth::Saving;
    m.StepSeconds(1.f);
    EXPECT_FALSE(m.Shown(kNotice));
}

INSTANTIATE_TEST_SUITE_P(
    States, ProfileNoticeTest,
    ::testing::Values(NoticeCase{"SavingShowsNothing", qv::PrefsHealth::Saving, 0, "en", nullptr},
                      NoticeCase{"NotSavingInEnglish", qv::PrefsHealth::NotSaving, 0, "en", "profileNotSaving"},
                      NoticeCase{"DiskFullInRussian", qv::PrefsHealth::WritesFailing, 1, "ru", "profileWritesFailing"},
                      NoticeCase{"StartedFreshInGerman", qv::PrefsHealth::StartedFresh, 2, "de", "profileStartedFresh"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileNotice, AFailureDuringPlayShowsOnTheMenu) {
    std::shared_ptr<StatusStore> store;
    MenuScene::Setup s;
    s.profile = [&] {
        store = std::make_shared<StatusStore>();
        qv::PlayerPrefs::SetStore(store);
    };
    MenuScene m(s);
    m.StepSeconds(1.f);
    EXPECT_FALSE(m.Shown(kNotice));
    store->health = qv::PrefsHealth::WritesFailing;
    m.StepSeconds(1.f);
    EXPECT_TRUE(m.Shown(kNotice));
    EXPECT_EQ(m.TextAt(kText), Authored("en", "profileWritesFailing"));
}

}  // namespace
