#pragma once

// Joins the main window's panel controls to the panel classes. Each panel's
// activation runs every time the panel is chosen: the first creates the
// panel's class (or keeps the one the recycle bin made), loads its bars'
// layouts, hands it its controls and initialises it; later ones reload only
// what the panel needs.
class clsPanelEvents {
public:
    void ContactsPanel_Activate();
    void NotesPanel_Activate();
    void RecycleBin_Activate();
    void Scrapbook_Activate();
    void FreeFormPanel_Activate();
    void ListsPanel_Activate();
    void BioPanel_Activate();
    void PublicDiaryPanel_Activate();
    void GoalsPanel_Activate();
    void HBoxPanel_Activate();
    void WelcomePanel_Activate();
    // `diaryID` is the diary chosen, `previousDiaryID` the one current before.
    void DiaryPanel_Activate(long diaryID, long previousDiaryID);

private:
    // Fills the user-defined strings once per run.
    void AllDiaries_FirstActivate();
    void SetupEditObject();

    bool contactsFirstDone_ = false;
    bool notesFirstDone_ = false;
    bool binFirstDone_ = false;
    bool scrapbookFirstDone_ = false;
    bool freeFormFirstDone_ = false;
    bool listsFirstDone_ = false;
    bool bioFirstDone_ = false;
    bool publicFirstDone_ = false;
    bool goalsFirstDone_ = false;
    bool hboxFirstDone_ = false;
    bool welcomeFirstDone_ = false;
    bool diaryFirstDone_ = false;
    bool allDiariesFirstDone_ = false;
};
