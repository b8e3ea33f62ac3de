/*
 * Fetches two lists of promoted games as CSV sheets, drops the games already installed and hands
 * the others to the views with their pictures. Start launches loaders and filters side by side: a
 * filter waits for its loader's flag, then sets the static flag that tells the views a list is
 * ready. Small views draw from a pool that has to run empty before a game repeats, while full
 * panels pick at random each time. Pictures are cached by package id, so one whose game has no
 * such id is downloaded anew for each request.
 */
#include "services/moregame_manager.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/net/web_request.hpp"
#include "engine/platform/installed_apps.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/platform/web_image.hpp"
#include "services/cross_promotion_controller.hpp"
#include "services/manager_ads.hpp"
#include "services/moregame_full.hpp"
#include "services/moregame_item_ui.hpp"
#include "services/moregame_sheet.hpp"

using qv::Log;

namespace {

// Limits only the log line; the parser still gets the whole text.
constexpr size_t kLoggedSheetBytes = 2000;

// A document key or tab id goes into the query as it is: only characters that cannot change it.
bool IsSheetToken(const std::string& s) {
    // An empty tab id fails here too, so a list whose tab is not set is not asked for.
    if (s.empty() || s.size() > 200) return false;
    // Unsigned, because isalnum is undefined for the negative values a plain char can hold.
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

qv::WebRequestOptions PromoOptions(const char* capKey, size_t fallbackCap) {
    qv::WebRequestOptions o = qv::Settings::NetOptions();
    // The general network timeout stays in force unless the promotion has a positive one of its
    // own.
    float timeout = qv::Settings::GetFloat("crossPromotion.timeoutSeconds", o.timeoutSeconds);
    if (timeout > 0.f) o.timeoutSeconds = timeout;
    int cap = qv::Settings::GetInt(capKey, static_cast<int>(fallbackCap));
    // A cap of zero or less gives the default; cast to size_t, -1 would become the largest size
    // there is and limit nothing.
    o.maxBodyBytes = cap > 0 ? static_cast<size_t>(cap) : fallbackCap;
    return o;
}

}  // namespace

void MoregameManager::Awake() {
    if (Ins && Ins != this) {
        duplicate_ = true;
        Log::Warning("cross promotion: a second list manager was created; it removes itself");
        if (scene()) scene()->Destroy(this);
        return;
    }
    Ins = this;
    // These two are static and outlive a manager: a true left from an earlier one would send views
    // to a list that is not there yet.
    IsMoregameLoaded = false;
    IsFullMoregameLoaded = false;
    // In use these two mean that a sheet's fetch has ended: they start false, and the filters wait
    // for them to turn true.
    IsLoadingGoogleSheet = false;
    IsLoadingFullGoogleSheet = false;
    if (AndroidSheetId.empty()) AndroidSheetId = qv::Settings::SheetKey();
    GridIdSmall = qv::Settings::SheetGridIdSmall();
    GridIdFull = qv::Settings::SheetGridIdFull();
}

void MoregameManager::Start() {
    // A duplicate's filters would set the shared flags for lists the serving manager may not have
    // yet.
    if (duplicate_) return;
    StartCoroutine(LoadSmallList());
    StartCoroutine(FilterSmallList());
    StartCoroutine(LoadFullList());
    StartCoroutine(FilterFullList());
    StartCoroutine(PreloadFullPictures());
}

void MoregameManager::OnDestroy() {
    // Only the serving manager clears the shared state; a duplicate must leave it standing.
    if (Ins != this) return;
    Ins = nullptr;
    IsMoregameLoaded = false;
    IsFullMoregameLoaded = false;
}

// ---------------------------------------------------------------- the sheets

qv::Routine MoregameManager::GetTable(std::string id, std::string gridId, std::function<void(const Rows&)> callBack) {
    const std::string service = qv::Settings::SheetServiceUrl();
    if (id.empty() || service.empty()) {
        Log::Info("cross promotion: no sheet key or sheet service in the settings; no list is asked for");
        // Every way out of this routine calls back, here with no rows, so that the loader goes on
        // to raise its flag and the filter is not left waiting.
        if (callBack) callBack({});
        co_return;
    }
    if (!IsSheetToken(id) || !IsSheetToken(gridId)) {
        Log::Warning("cross promotion: the sheet key or tab id holds characters a key never has; no list is asked for");
        if (callBack) callBack({});
        co_return;
    }
    std::string url = service;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/spreadsheet/ccc?key=" + id + "&usp=sharing&output=csv&id=KEY&gid=" + gridId;
    qv::WebRequest request = qv::WebRequest::Get(url, {}, PromoOptions("crossPromotion.maxSheetBytes", 256u << 10));
    co_await request.Wait();
    const qv::WebResponse& r = request.response();
    // A failed request counts as an empty sheet and takes the same path to the callback.
    std::string text = r.ok() ? r.text() : std::string();
    if (!r.ok()) Log::Warning("cross promotion: sheet " + gridId + " could not be had (" + r.error + ")");
    Log::Info("cross promotion: sheet " + gridId + ": " +
              (text.size() > kLoggedSheetBytes ? text.substr(0, kLoggedSheetBytes) + "..." : text));
    if (callBack) callBack(moregame_sheet::Split(text));
}

qv::Routine MoregameManager::LoadSmallList() {
    co_await qv::NextFrame{};
    co_await GetTable(AndroidSheetId, GridIdSmall, [this](const Rows& rows) {
        MoregameInfors.Moregames.clear();
        MoregameInfors = moregame_sheet::ParseSmall(rows);
    });
    // Raised last and also after a failed fetch: the filter reads the list as soon as this turns
    // true.
    IsLoadingGoogleSheet = true;
}

qv::Routine MoregameManager::FilterSmallList() {
    co_await qv::WaitUntil([this] { return IsLoadingGoogleSheet; });
    DropInstalled(MoregameInfors.Moregames);
    // The pool is a copy, so the filtered list stays whole while games move between the pool and
    // the used ones.
    _moregameCanUse = MoregameInfors.Moregames;
    _moregameUsed.clear();
    // Random order (Fisher-Yates on the game's random source).
    for (int i = static_cast<int>(_moregameCanUse.size()) - 1; i > 0; --i)
        std::swap(_moregameCanUse[static_cast<size_t>(i)], _moregameCanUse[static_cast<size_t>(qv::Random::Range(0, i + 1))]);
    IsMoregameLoaded = true;
}

qv::Routine MoregameManager::LoadFullList() {
    co_await qv::NextFrame{};
    co_await GetTable(AndroidSheetId, GridIdFull, [this](const Rows& rows) {
        FullMoregameInfors.Moregames.clear();
        FullMoregameInfors = moregame_sheet::ParseFull(rows);
    });
    IsLoadingFullGoogleSheet = true;
}

qv::Routine MoregameManager::FilterFullList() {
    co_await qv::WaitUntil([this] { return IsLoadingFullGoogleSheet; });
    DropInstalled(FullMoregameInfors.Moregames);
    IsFullMoregameLoaded = true;
}

qv::Routine MoregameManager::PreloadFullPictures() {
    co_await qv::WaitUntil([this] { return IsLoadingFullGoogleSheet; });
    // Read once for the whole loop, so only pictures for the present orientation are fetched
    // ahead.
    const bool portrait = Portrait();
    // Nothing is awaited inside this loop. FilterFullList waits for the same flag and erases from
    // this list, which would break the iteration if it could run in between.
    for (const MoregameInfor& game : FullMoregameInfors.Moregames) {
        const auto& link = portrait ? game.IconFullVerLink : game.IconFullHorLink;
        const std::string package = GetPackage(game);
        // Without a package id the picture could not be kept, and fetching it ahead would be
        // wasted.
        if (!link || package.empty() || FullMoregameLoaded.count(package)) continue;
        ShowOrDownload(*link, game, FullMoregameLoaded, nullptr);
    }
}

void MoregameManager::DropInstalled(std::vector<MoregameInfor>& games) {
    games.erase(std::remove_if(games.begin(), games.end(),
                               [](const MoregameInfor& g) {
                                   const std::string package = GetPackage(g);
                                   // A game whose link gives no package id cannot be looked up and
                                   // stays in the list.
                                   return !package.empty() && CrossPromotionController::CheckAppInstallation(package);
                               }),
                games.end());
}

std::string MoregameManager::GetPackage(const MoregameInfor& infor) {
    if (!infor.GameLink) return {};
    std::string link = *infor.GameLink;
    const std::string prefix = qv::Settings::StoreAppDetailsUrl();
    // The link may be the store address followed by an id, or the bare id: both forms of
    // com.example.game give com.example.game. Whatever IsPackageId refuses comes back empty, which
    // callers take as no usable id.
    if (!prefix.empty() && link.rfind(prefix, 0) == 0) link = link.substr(prefix.size());
    return qv::InstalledApps::IsPackageId(link) ? link : std::string();
}

// A square screen counts as landscape, the same test as in ManagerAds::ShowMoregame; the two have
// to agree for panel and picture to match.
bool MoregameManager::Portrait() { return qv::Screen::height > qv::Screen::width; }

// ---------------------------------------------------------------- the views

void MoregameManager::GetGame(MoregameItemUi& item) {
    // Say the pool held three games and gave them out as B, A, C. The fourth request finds it
    // empty, moves B back as the only choice and puts it at the end of the used ones; A and C
    // follow, so the first order goes on repeating.
    if (_moregameCanUse.empty() && !_moregameUsed.empty()) {
        _moregameCanUse.push_back(_moregameUsed.front());
        _moregameUsed.erase(_moregameUsed.begin());
    }
    if (_moregameCanUse.empty()) return;
    const size_t pick = static_cast<size_t>(qv::Random::Range(0, static_cast<int>(_moregameCanUse.size())));
    // A copy, because the erase on the next line would leave a reference pointing at another game
    // or past the end.
    MoregameInfor game = _moregameCanUse[pick];
    _moregameCanUse.erase(_moregameCanUse.begin() + static_cast<long>(pick));
    _moregameUsed.push_back(game);
    item.Infor = game;
    // A game without a picture link still becomes the view's game and counts as used.
    if (!game.IconLink) return;
    // Raised before the call, since a cached picture reaches the view from inside it.
    item.IsLoading = true;
    ShowOrDownload(*game.IconLink, game, MoregameLoaded, &item);
}

void MoregameManager::GetGame(MoregameFull& item) {
    const auto& games = FullMoregameInfors.Moregames;
    if (games.empty()) return;
    const MoregameInfor& game = games[static_cast<size_t>(qv::Random::Range(0, static_cast<int>(games.size())))];
    const auto& link = Portrait() ? game.IconFullVerLink : game.IconFullHorLink;
    // Unlike the small view, the panel keeps the game it had when the chosen one has no picture
    // for this orientation.
    if (!link) return;
    item.Infor = game;
    item.IsLoading = true;
    ShowOrDownload(*link, game, FullMoregameLoaded, &item);
}

void MoregameManager::ShowOrDownload(const std::string& url, const MoregameInfor& game,
                                     std::map<std::string, std::shared_ptr<const qv::Picture>>& cache, MoregameView* view) {
    const std::string package = GetPackage(game);
    if (!package.empty()) {
        auto it = cache.find(package);
        if (it != cache.end()) {
            if (view) view->ShowPicture(it->second);
            return;
        }
    }
    // The download may end after the manager or the view is gone. The callback therefore keeps a
    // flag instead of a reference to the map, and looks both objects up again through their Refs.
    const bool full = &cache == &FullMoregameLoaded;
    qv::Ref<MoregameManager> self(this);
    qv::Ref<MoregameView> target(view);
    qv::WebImage::Get(
        url,
        [self, target, package, full](const qv::WebResponse& r, const qv::Bitmap& bitmap) {
            MoregameView* v = target.get();
            if (!r.ok() || bitmap.empty()) {
                // Already logged by the web layer; the view stays hidden until its next game.
                if (v) v->PictureFailed();
                return;
            }
            std::shared_ptr<const qv::Picture> picture = qv::Picture::FromRgba(bitmap.width, bitmap.height, bitmap.rgba);
            if (MoregameManager* m = self.get(); m && !package.empty()) {
                auto& into = full ? m->FullMoregameLoaded : m->MoregameLoaded;
                // When a preload and a panel fetch the same picture at once, emplace leaves the
                // first entry alone and the later one takes it over, so both share one picture.
                picture = into.emplace(package, picture).first->second;  // the first one kept
            }
            // A view hidden meanwhile only fills the cache.
            if (v && v->node() && v->node()->activeInHierarchy()) v->ShowPicture(picture);
        },
        PromoOptions("crossPromotion.maxPictureBytes", 4u << 20));
}

void MoregameManager::OnClick(MoregameItemUi& item) {
    if (item.Infor) OpenStorePage(*item.Infor, "Click Moregame");
}

void MoregameManager::OnClick(MoregameFull& item) {
    if (item.Infor) OpenStorePage(*item.Infor, "Click Moregame Full");
}

void MoregameManager::OpenStorePage(const MoregameInfor& game, const char* event) {
    // Sent before the package check, so a tap on a game without a usable id is logged as well.
    ManagerAds::LogEvent(event);
    const std::string package = GetPackage(game);
    if (package.empty()) {
        Log::Warning("cross promotion: the game's store address holds no package id; no page is opened");
        return;
    }
    // Built from the store address in the settings and the checked id; the sheet's own link is not
    // opened as it stands.
    qv::UrlOpener::Open(qv::Settings::StoreAppDetailsUrl() + package);
}
