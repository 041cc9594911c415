-- quilry.dat: the main database of Quillory.
--
-- Run whole on an empty database; the caller wraps it in one transaction.
--
-- Conventions of this file:
--   counters        INTEGER PRIMARY KEY AUTOINCREMENT (never reused)
--   whole numbers   INTEGER
--   yes/no          BOOLEAN holding 0 (no) or 1 (yes)
--   text            TEXT COLLATE NOCASE (text compares without regard to case)
--   dates           DATETEXT: ISO text 'YYYY-MM-DD HH:MM:SS' (midnight for a date
--                   without a time of day), so dates compare and sort as text
--   colours         INTEGER, signed 32-bit OLE colour values; a value with the top
--                   bit set names a system colour, e.g. -2147483643 = &H80000005,
--                   the window background
--   indexes         every per-account table by UserID, with PendingDelete where
--                   rows can lie in the recycle bin, so that the bin's check reads
--                   the index alone; day tables by DateVal and by PendingDelete;
--                   the tables the recycle bin lists also by their rows in the
--                   bin alone (partial indexes), so that the log-in check stops
--                   at once when the bin is empty
--
-- UserID 999 is the pseudo-account whose text styles and ratings every new
-- account copies. It has no USERS row and is left out of every list of accounts.
--
-- Not created here: ListViews (the program creates it when it is missing) and the
-- tables of the single diaries ("dd..." and "ff..."), which the program makes as
-- copies of Diary_Template_Day and Diary_Template_FreeForm, indexes included.
-- Beside each daily diary's table the program makes "DayText_" and its name:
-- each day's DayID, PendingDelete, DateVal, DateCreated, DateUpdated, Caption
-- and PackedText (its CleanText last, no rich text between the rows), which
-- triggers on the day table ("DayText_<table>_insert", "_update", "_delete")
-- keep in step in the same transaction. The triggers copy the text as it is;
-- the program's own connections pack it (Zstandard, read back with the
-- program's UNPACK_TEXT), so any program can still write the days. Search
-- reads it instead of the day table; a file from before it gets it, filled
-- from its days, when opened.


-- ---------------------------------------------------------------------------
-- Schema version
-- ---------------------------------------------------------------------------

CREATE TABLE meta (
    key   TEXT PRIMARY KEY,
    value TEXT
);

INSERT INTO meta (key, value) VALUES ('schema_version', '1');


-- ---------------------------------------------------------------------------
-- Accounts: one row per account in each of USERS, LOGINS, OPTIONS, PROG_INFO
-- and FILE_OPS. Rows are never deleted; a deleted account is only closed.
-- ---------------------------------------------------------------------------

-- one row per account: its names, password and failsafe question
CREATE TABLE USERS (
    UserID            INTEGER PRIMARY KEY AUTOINCREMENT,  -- also the name of the account's tool-bar folder
    UserName          TEXT COLLATE NOCASE,   -- cleaned account name; unique, closed accounts included
    Password          TEXT COLLATE NOCASE,   -- password hash; empty text when the account has none
    FailSafeUse       BOOLEAN DEFAULT 0,     -- the failsafe question may be used after a failed log-in
    FailSafeQuestion  TEXT COLLATE NOCASE,
    FailSafeAnswer    TEXT COLLATE NOCASE,   -- hash of the answer
    AliasName         TEXT COLLATE NOCASE,   -- the name shown in lists and captions
    ClosedAccount     BOOLEAN DEFAULT 0,     -- deleted (closed); can be undeleted
    PasswordsRequired BOOLEAN DEFAULT 0      -- the log-in asks for the password
);

CREATE UNIQUE INDEX ix_USERS_UserName ON USERS (UserName);

-- one row per account: its log-in record (an account without one is not listed)
CREATE TABLE LOGINS (
    UserID             INTEGER,
    LastDateSuccess    DATETEXT,             -- date of the last successful log-in
    LastFailedIs       BOOLEAN DEFAULT 0,    -- a failed attempt since the last good one
    LastFailedDate     DATETEXT,
    LastFailedPassword TEXT COLLATE NOCASE
);

CREATE INDEX ix_LOGINS_UserID ON LOGINS (UserID);

-- one row per account: its options
CREATE TABLE OPTIONS (
    UserID                 INTEGER,
    ConfirmDeletes         BOOLEAN DEFAULT 0,
    ShowIconDescriptionsSB BOOLEAN DEFAULT 0,
    AutoBackup             BOOLEAN DEFAULT 0,
    HotTracking            BOOLEAN DEFAULT 0,
    EnableSounds           BOOLEAN DEFAULT 0,
    UseSystemSounds        BOOLEAN DEFAULT 0,
    DefaultBackColor       INTEGER,              -- colour
    SelHangingIndent       INTEGER,              -- twips
    AutoCorrectText        BOOLEAN DEFAULT 0,
    BackgroundPicture      TEXT COLLATE NOCASE,  -- side-bar picture; Null or empty for none
    CustomWordDictionary   TEXT COLLATE NOCASE,
    DictionaryLoadBritish  BOOLEAN DEFAULT 0,
    DictionaryLoadCustom   BOOLEAN DEFAULT 0,
    DictionaryLoadDanish   BOOLEAN DEFAULT 0,
    DictionaryLoadDutch    BOOLEAN DEFAULT 0,
    DictionaryLoadFrench   BOOLEAN DEFAULT 0,
    DictionaryLoadGerman   BOOLEAN DEFAULT 0,
    DictionaryLoadItalian  BOOLEAN DEFAULT 0,
    GoalsAheadDays         INTEGER,              -- days ahead the welcome page lists goals
    AutoOpenDayEdit        BOOLEAN DEFAULT 0,    -- open today's day when the daily diary opens
    MinimizeToTaskbar      BOOLEAN DEFAULT 0,
    LatchOnMinimize        BOOLEAN DEFAULT 0,    -- lock when the main window is minimized
    LatchEnabled           BOOLEAN DEFAULT 0,    -- idle lock on
    LatchPassbackRequired  BOOLEAN DEFAULT 0,    -- ask the password when the locked program is restored
    LatchTimeout           INTEGER               -- minutes without activity before the lock
);

CREATE INDEX ix_OPTIONS_UserID ON OPTIONS (UserID);

-- one row per account: main window placement and splitter positions (twips)
CREATE TABLE PROG_INFO (
    UserID            INTEGER,
    WindowState       INTEGER,   -- 0 normal, 1 minimized, 2 maximized
    WinLeft           INTEGER,
    WinTop            INTEGER,
    WinHeight         INTEGER,
    WinWidth          INTEGER,
    SplitOutlookbarV  INTEGER,   -- side bar
    SplitPublicDiaryV INTEGER,
    SplitDiaryH       INTEGER,
    SplitFreeFormV    INTEGER
);

CREATE INDEX ix_PROG_INFO_UserID ON PROG_INFO (UserID);

-- one row per account: its first folders for opening and saving files
CREATE TABLE FILE_OPS (
    UserID       INTEGER,
    LastPathOpen TEXT COLLATE NOCASE,
    LastPathSave TEXT COLLATE NOCASE
);

CREATE INDEX ix_FILE_OPS_UserID ON FILE_OPS (UserID);


-- ---------------------------------------------------------------------------
-- Per-account settings lists
-- ---------------------------------------------------------------------------

-- the account's own short texts offered for insertion; deleted outright
CREATE TABLE USER_DEFINED_STRINGS (
    UserID        INTEGER,
    UserString    TEXT COLLATE NOCASE,
    PendingDelete BOOLEAN DEFAULT 0
);

CREATE INDEX ix_USER_DEFINED_STRINGS_UserID ON USER_DEFINED_STRINGS (UserID, PendingDelete);

-- one row per named text style of an account
CREATE TABLE TEXT_STYLES (
    EntryID       INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID        INTEGER,
    StyleName     TEXT COLLATE NOCASE,   -- up to 255 characters; "Normal" is every editor's base style
    FontName      TEXT COLLATE NOCASE,
    FontSize      INTEGER,               -- points
    FontColor     INTEGER,               -- RGB
    FontBold      BOOLEAN DEFAULT 0,
    FontItalics   BOOLEAN DEFAULT 0,
    FontUnderline BOOLEAN DEFAULT 0,
    FontStrike    BOOLEAN DEFAULT 0,
    FontAlign     INTEGER,               -- 0 left, 1 right, 2 centre
    FontBullet    BOOLEAN DEFAULT 0,
    SelIndent     INTEGER,               -- left indent, twips
    Protected     BOOLEAN DEFAULT 0,
    PendingDelete BOOLEAN DEFAULT 0,     -- in the recycle bin
    DateDelete    DATETEXT
);

CREATE INDEX ix_TEXT_STYLES_UserID ON TEXT_STYLES (UserID, PendingDelete);
CREATE INDEX ix_TEXT_STYLES_InBin ON TEXT_STYLES (UserID, PendingDelete) WHERE PendingDelete <> 0;

-- one row per day rating of an account; days refer to ID as RatingID
CREATE TABLE USER_RATINGS (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID             INTEGER,
    RatingsDescription TEXT COLLATE NOCASE,
    ColorCode          INTEGER,           -- colour; -2147483643 (&H80000005) when never chosen
    PendingDelete      BOOLEAN DEFAULT 0
);

CREATE INDEX ix_USER_RATINGS_UserID ON USER_RATINGS (UserID, PendingDelete);

-- one row per template of an account
CREATE TABLE TEMPLATES (
    TemplateID      INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID          INTEGER,
    TemplateCaption TEXT COLLATE NOCASE,
    TemplateEntry   TEXT COLLATE NOCASE,           -- rich text
    BackColor       INTEGER DEFAULT -2147483643,   -- &H80000005, the window background
    PendingDelete   BOOLEAN DEFAULT 0
);

CREATE INDEX ix_TEMPLATES_UserID ON TEMPLATES (UserID, PendingDelete);


-- ---------------------------------------------------------------------------
-- Diaries
-- ---------------------------------------------------------------------------

-- one row per diary: daily diaries ("dd" tables) and free-form diaries ("ff" tables)
CREATE TABLE DIARY_MANAGER (
    DiaryID           INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID            INTEGER,
    DiaryName         TEXT COLLATE NOCASE,   -- the name shown
    TableName         TEXT COLLATE NOCASE,   -- the diary's own table; never changes
    DailyDiary        BOOLEAN DEFAULT 0,     -- 1 daily diary, 0 free-form diary
    DeletedIs         BOOLEAN DEFAULT 0,     -- deleted diaries keep their row and table
    DefaultTemplateID INTEGER                -- TEMPLATES.TemplateID; 0 or Null for none
);

CREATE INDEX ix_DIARY_MANAGER_UserID ON DIARY_MANAGER (UserID);
CREATE INDEX ix_DIARY_MANAGER_TableName ON DIARY_MANAGER (TableName);

-- one row per free-form diary: its whole tree as lines "parentKey,text|key"
CREATE TABLE DIARY_TREE_STRUCTURE (
    DiaryID  INTEGER,
    TreeData TEXT COLLATE NOCASE
);

CREATE INDEX ix_DIARY_TREE_STRUCTURE_DiaryID ON DIARY_TREE_STRUCTURE (DiaryID);

-- template of a daily diary's table: one row per day. Stays empty; each daily
-- diary's table is a copy of it.
CREATE TABLE Diary_Template_Day (
    DayID         INTEGER PRIMARY KEY AUTOINCREMENT,
    DiaryID       INTEGER,               -- written by the import only; never read
    DateVal       DATETEXT,              -- the day's date, midnight
    DiaryEntry    TEXT COLLATE NOCASE,   -- rich text
    CleanText     TEXT COLLATE NOCASE,   -- plain text
    Caption       TEXT COLLATE NOCASE,   -- keywords, up to 255 characters
    Notes         TEXT COLLATE NOCASE,   -- rich text
    RatingID      INTEGER,               -- USER_RATINGS.ID
    BackColor     INTEGER,               -- colour
    DateCreated   DATETEXT,
    DateUpdated   DATETEXT,
    PendingDelete BOOLEAN DEFAULT 0,     -- in the recycle bin
    DateDelete    DATETEXT
);

CREATE INDEX ix_Diary_Template_Day_DateVal ON Diary_Template_Day (DateVal);
-- the days outside the recycle bin by date, and the lists and calendars of
-- days, read from the index alone without walking the bulky entry columns
CREATE INDEX ix_Diary_Template_Day_Days ON Diary_Template_Day
    (PendingDelete, DateVal, DayID, RatingID, DateCreated, DateUpdated, Caption);
-- the days in the recycle bin, so that looking whether there are any reads
-- no more than they are
CREATE INDEX ix_Diary_Template_Day_InBin ON Diary_Template_Day (PendingDelete) WHERE PendingDelete <> 0;

-- template of a free-form diary's table: one row per tree item whose entry was
-- ever opened. Stays empty; each free-form diary's table is a copy of it.
CREATE TABLE Diary_Template_FreeForm (
    EntryID     INTEGER PRIMARY KEY AUTOINCREMENT,
    NodeKey     TEXT COLLATE NOCASE,     -- the item's key in the tree ("Ch" and a number)
    NodeText    TEXT COLLATE NOCASE,     -- the item's text when the row was made
    DiaryEntry  TEXT COLLATE NOCASE,     -- rich text
    CleanText   TEXT COLLATE NOCASE,     -- plain text
    BackColor   INTEGER,                 -- colour
    DateCreated DATETEXT,
    DateUpdated DATETEXT
);

CREATE INDEX ix_Diary_Template_FreeForm_NodeKey ON Diary_Template_FreeForm (NodeKey);

-- one row per entry of the public diary, which every account reads; deleted
-- outright, by its author only
CREATE TABLE PUBLIC_DIARY (
    EntryID     INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID      INTEGER,                 -- the author
    DiaryEntry  TEXT COLLATE NOCASE,     -- rich text
    CleanText   TEXT COLLATE NOCASE,     -- plain text
    DateCreated DATETEXT,
    DateUpdated DATETEXT
);

CREATE INDEX ix_PUBLIC_DIARY_UserID ON PUBLIC_DIARY (UserID);

-- one row per account: the biography page
CREATE TABLE BIOGRAPHY (
    UserID      INTEGER,
    Entry       TEXT COLLATE NOCASE,     -- rich text
    CleanText   TEXT COLLATE NOCASE,     -- plain text
    BackColor   INTEGER,                 -- colour
    DateUpdated DATETEXT
);

CREATE INDEX ix_BIOGRAPHY_UserID ON BIOGRAPHY (UserID);

-- one row per account: the scrapbook page
CREATE TABLE SCRAPBOOK (
    UserID      INTEGER,
    ScrapEntry  TEXT COLLATE NOCASE,     -- rich text
    CleanText   TEXT COLLATE NOCASE,     -- plain text
    BackColor   INTEGER,                 -- colour
    DateUpdated DATETEXT
);

CREATE INDEX ix_SCRAPBOOK_UserID ON SCRAPBOOK (UserID);


-- ---------------------------------------------------------------------------
-- Content panels
-- ---------------------------------------------------------------------------

-- one row per list (Tallyforge) of an account
CREATE TABLE LISTS (
    EntryID       INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID        INTEGER,
    Caption       TEXT COLLATE NOCASE,   -- the list's name
    Entry         TEXT COLLATE NOCASE,   -- rich text
    CleanText     TEXT COLLATE NOCASE,   -- plain text
    BackColor     INTEGER,               -- colour
    DateCreated   DATETEXT,
    DateUpdated   DATETEXT,
    PendingDelete BOOLEAN DEFAULT 0,     -- in the recycle bin
    DateDelete    DATETEXT
);

CREATE INDEX ix_LISTS_UserID ON LISTS (UserID, PendingDelete);
CREATE INDEX ix_LISTS_InBin ON LISTS (UserID, PendingDelete) WHERE PendingDelete <> 0;

-- captions of the lists every new account starts with
CREATE TABLE DEF_LISTS (
    Caption TEXT COLLATE NOCASE
);

-- one row per sticky note of an account
CREATE TABLE NOTES (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID        INTEGER,
    Caption       TEXT COLLATE NOCASE,   -- first 25 characters of the note's text
    NoteEntry     TEXT COLLATE NOCASE,   -- rich text, or plain text for pasted notes
    BackColor     INTEGER,               -- colour
    DateCreated   DATETEXT,
    DateUpdated   DATETEXT,
    PendingDelete BOOLEAN DEFAULT 0,     -- in the recycle bin
    DateDelete    DATETEXT
);

CREATE INDEX ix_NOTES_UserID ON NOTES (UserID, PendingDelete);
CREATE INDEX ix_NOTES_InBin ON NOTES (UserID, PendingDelete) WHERE PendingDelete <> 0;

-- one row per goal of an account
CREATE TABLE GOAL_MANAGER (
    EntryID       INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID        INTEGER,
    GoalName      TEXT COLLATE NOCASE,
    Description   TEXT COLLATE NOCASE,
    DateDue       DATETEXT,
    Status        INTEGER,               -- 1 not started, 2 started, 3 finished, 4 cancelled
    DateCreated   DATETEXT,
    DateUpdated   DATETEXT,
    PendingDelete BOOLEAN DEFAULT 0,     -- in the recycle bin
    DateDelete    DATETEXT
);

CREATE INDEX ix_GOAL_MANAGER_UserID ON GOAL_MANAGER (UserID, PendingDelete);
CREATE INDEX ix_GOAL_MANAGER_InBin ON GOAL_MANAGER (UserID, PendingDelete) WHERE PendingDelete <> 0;

-- one row per contact of an account
CREATE TABLE CONTACTS (
    PersonalID    INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID        INTEGER,
    FullName      TEXT COLLATE NOCASE,
    NickName      TEXT COLLATE NOCASE,
    Address       TEXT COLLATE NOCASE,
    PhoneHome     TEXT COLLATE NOCASE,
    PhoneBusiness TEXT COLLATE NOCASE,
    PhoneMobile   TEXT COLLATE NOCASE,
    Fax           TEXT COLLATE NOCASE,
    Email1        TEXT COLLATE NOCASE,
    Email2        TEXT COLLATE NOCASE,
    Email3        TEXT COLLATE NOCASE,
    Website       TEXT COLLATE NOCASE,
    BirthDay      DATETEXT,
    Anniversary   DATETEXT,
    Description   TEXT COLLATE NOCASE,   -- notes as rich text
    CustomFields  TEXT COLLATE NOCASE,   -- the contact's custom items, as one text
    CleanText     TEXT COLLATE NOCASE,   -- notes as plain text
    BackColor     INTEGER,               -- colour
    DateCreated   DATETEXT,
    DateUpdated   DATETEXT,
    PendingDelete BOOLEAN DEFAULT 0,     -- in the recycle bin
    DateDelete    DATETEXT
);

CREATE INDEX ix_CONTACTS_UserID ON CONTACTS (UserID, PendingDelete);
CREATE INDEX ix_CONTACTS_InBin ON CONTACTS (UserID, PendingDelete) WHERE PendingDelete <> 0;

-- one row per entry of an account's password safe (Hoardbox)
CREATE TABLE HBox (
    EntryID       INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID        INTEGER,
    Caption       TEXT COLLATE NOCASE,   -- the entry's name
    Info          TEXT COLLATE NOCASE,   -- the secret; kept enciphered by the program
    DateCreated   DATETEXT,
    DateUpdated   DATETEXT,
    PendingDelete BOOLEAN DEFAULT 0,     -- in the recycle bin
    DateDelete    DATETEXT
);

CREATE INDEX ix_HBox_UserID ON HBox (UserID, PendingDelete);
CREATE INDEX ix_HBox_InBin ON HBox (UserID, PendingDelete) WHERE PendingDelete <> 0;

-- the key of each account's safe, only wrapped: Kind 1 under the password,
-- 2 under the failsafe answer; each wrap keeps the salt and limits of the
-- key drawn from its secret
CREATE TABLE SAFE_KEYS (
    UserID        INTEGER NOT NULL,
    Kind          INTEGER NOT NULL,
    Salt          TEXT NOT NULL,
    OpsLimit      INTEGER NOT NULL,
    MemLimit      INTEGER NOT NULL,
    Wrapped       TEXT NOT NULL,
    PRIMARY KEY (UserID, Kind)
);


-- ---------------------------------------------------------------------------
-- Shipped rows
-- ---------------------------------------------------------------------------

-- Default text styles (pseudo-account 999), copied into every new account in
-- this order. Names hold only characters the style editor accepts. Sizes are
-- ones the size combo offers. FontColor is RGB: 0 black, 8388608 navy
-- (&H800000), 8421504 grey (&H808080).
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Normal',     'Arial',           10, 0,       0, 0, 0, 0, 0, 0, 0,   0, 0);
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Heading',    'Arial',           14, 8388608, 1, 0, 0, 0, 0, 0, 0,   0, 0);
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Subheading', 'Arial',           12, 8388608, 1, 0, 0, 0, 0, 0, 0,   0, 0);
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Title',      'Times New Roman', 18, 0,       1, 0, 0, 0, 2, 0, 0,   0, 0);
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Quote',      'Times New Roman', 11, 8421504, 0, 1, 0, 0, 0, 0, 720, 0, 0);
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Emphasis',   'Arial',           10, 0,       1, 1, 0, 0, 0, 0, 0,   0, 0);
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Bullet',     'Arial',           10, 0,       0, 0, 0, 0, 0, 1, 0,   0, 0);
INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected, PendingDelete)
    VALUES (999, 'Typewriter', 'Courier New',     10, 0,       0, 0, 0, 0, 0, 0, 0,   0, 0);

-- Default day ratings (pseudo-account 999), copied into every new account in
-- this order. The second one is the rating of a new day. Colours are RGB:
-- 255 red (&HFF), 65535 yellow (&HFFFF), 65280 green (&HFF00).
INSERT INTO USER_RATINGS (UserID, RatingsDescription, ColorCode, PendingDelete) VALUES (999, 'Below Average', 255,   0);
INSERT INTO USER_RATINGS (UserID, RatingsDescription, ColorCode, PendingDelete) VALUES (999, 'Average',       65535, 0);
INSERT INTO USER_RATINGS (UserID, RatingsDescription, ColorCode, PendingDelete) VALUES (999, 'Above Average', 65280, 0);

-- Lists every new account starts with (copied in alphabetical order)
INSERT INTO DEF_LISTS (Caption) VALUES ('Books to Read');
INSERT INTO DEF_LISTS (Caption) VALUES ('Gift Ideas');
INSERT INTO DEF_LISTS (Caption) VALUES ('Movies to See');
INSERT INTO DEF_LISTS (Caption) VALUES ('Places to Visit');
INSERT INTO DEF_LISTS (Caption) VALUES ('Shopping List');
INSERT INTO DEF_LISTS (Caption) VALUES ('Things to Do');
