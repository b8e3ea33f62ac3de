#pragma once
// The cross-promotion lists: two sheets downloaded at start (a small list for icons in the menus,
// a full list for the full-screen panel), games already installed dropped, pictures fetched on
// demand and kept by package id, and the games handed to the views in rotation.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/picture.hpp"
#include "engine/core/routine.hpp"
#include "services/moregame_infor.hpp"

class MoregameItemUi;
class MoregameFull;
class MoregameView;

class MoregameManager : public qv::Behaviour {
  public:
    static inline MoregameManager* Ins = nullptr;
    static inline bool IsMoregameLoaded = false;
    static inline bool IsFullMoregameLoaded = false;

    ::MoregameInfors MoregameInfors;
    ::MoregameInfors FullMoregameInfors;
    std::vector<MoregameInfor> _moregameCanUse;
    std::vector<MoregameInfor> _moregameUsed;
    std::map<std::string, std::shared_ptr<const qv::Picture>> MoregameLoaded;
    std::map<std::string, std::shared_ptr<const qv::Picture>> FullMoregameLoaded;
    // From the settings when the manager is created.
    std::string AndroidSheetId;
    std::string GridIdSmall = "0";
    std::string GridIdFull = "0";
    bool IsLoadingGoogleSheet = false;
    bool IsLoadingFullGoogleSheet = false;

    using Rows = std::vector<std::vector<std::string>>;

    // Becomes the manager (a later one removes itself) and clears the list flags.
    void Awake() override;
    // The five start-up routines: each list is downloaded and parsed, then filtered; the full
    // list's pictures for this orientation are fetched ahead.
    void Start() override;
    void OnDestroy() override;

    // Downloads one sheet tab without holding up a frame and hands its rows to `callBack`. No
    // key or no service address makes no request; a failed download gives no rows.
    qv::Routine GetTable(std::string id, std::string gridId, std::function<void(const Rows&)> callBack);
    void GetGame(MoregameItemUi& item);
    void GetGame(MoregameFull& item);
    void OnClick(MoregameItemUi& item);
    void OnClick(MoregameFull& item);
    // The package id: the store page address without the store's app-details prefix; empty
    // when what is left is not a package id.
    static std::string GetPackage(const MoregameInfor& infor);

  private:
    qv::Routine LoadSmallList();
    qv::Routine FilterSmallList();
    qv::Routine LoadFullList();
    qv::Routine FilterFullList();
    qv::Routine PreloadFullPictures();
    static void DropInstalled(std::vector<MoregameInfor>& games);
    // Shows the cached picture or downloads it into `cache` (and into `view`, when given).
    void ShowOrDownload(const std::string& url, const MoregameInfor& game,
                        std::map<std::string, std::shared_ptr<const qv::Picture>>& cache, MoregameView* view);
    void OpenStorePage(const MoregameInfor& game, const char* event);
    static bool Portrait();
    bool duplicate_ = false;
};
