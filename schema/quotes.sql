-- quotes.dat: the quotes and tips of the welcome page, shared by all accounts.
-- Not encrypted. Run whole on an empty database; the caller wraps it in one
-- transaction.
--
-- The columns are in the order the customisation grids show them: the text
-- column of Quotes comes first, the id column of TIPS first. Ids are handed out
-- by the database, each higher than the ones before; the program reads them as
-- 16-bit numbers (1 to 32767). Texts stay within 255 characters.


-- one row per quote; the author follows the saying
CREATE TABLE Quotes (
    message TEXT COLLATE NOCASE,
    id      INTEGER PRIMARY KEY AUTOINCREMENT
);

-- one row per tip
CREATE TABLE TIPS (
    id  INTEGER PRIMARY KEY AUTOINCREMENT,
    tip TEXT COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Shipped quotes
-- ---------------------------------------------------------------------------

INSERT INTO Quotes (message) VALUES ('It is not that we have a short time to live, but that we waste a lot of it. -- Seneca');
INSERT INTO Quotes (message) VALUES ('We suffer more often in imagination than in reality. -- Seneca');
INSERT INTO Quotes (message) VALUES ('While we are postponing, life speeds by. -- Seneca');
INSERT INTO Quotes (message) VALUES ('Begin at once to live, and count each separate day as a separate life. -- Seneca');
INSERT INTO Quotes (message) VALUES ('Waste no more time arguing about what a good man should be. Be one. -- Marcus Aurelius');
INSERT INTO Quotes (message) VALUES ('Very little is needed to make a happy life; it is all within yourself, in your way of thinking. -- Marcus Aurelius');
INSERT INTO Quotes (message) VALUES ('Loss is nothing else but change, and change is Nature''s delight. -- Marcus Aurelius');
INSERT INTO Quotes (message) VALUES ('Men are disturbed not by things, but by the opinions about things. -- Epictetus');
INSERT INTO Quotes (message) VALUES ('First say to yourself what you would be; and then do what you have to do. -- Epictetus');
INSERT INTO Quotes (message) VALUES ('The unexamined life is not worth living. -- Socrates');
INSERT INTO Quotes (message) VALUES ('A journey of a thousand miles begins with a single step. -- Lao Tzu');
INSERT INTO Quotes (message) VALUES ('Learning without thought is labour lost; thought without learning is perilous. -- Confucius');
INSERT INTO Quotes (message) VALUES ('Seize the day, and put as little trust as you can in tomorrow. -- Horace');
INSERT INTO Quotes (message) VALUES ('Practice is the best of all instructors. -- Publilius Syrus');
INSERT INTO Quotes (message) VALUES ('Lost time is never found again. -- Benjamin Franklin');
INSERT INTO Quotes (message) VALUES ('Well done is better than well said. -- Benjamin Franklin');
INSERT INTO Quotes (message) VALUES ('Dost thou love life? Then do not squander time, for that''s the stuff life is made of. -- Benjamin Franklin');
INSERT INTO Quotes (message) VALUES ('If you would not be forgotten as soon as you are dead and rotten, either write things worth reading, or do things worth the writing. -- Benjamin Franklin');
INSERT INTO Quotes (message) VALUES ('Early to bed and early to rise, makes a man healthy, wealthy and wise. -- Benjamin Franklin');
INSERT INTO Quotes (message) VALUES ('Our life is frittered away by detail. Simplify, simplify. -- Henry David Thoreau');
INSERT INTO Quotes (message) VALUES ('As if you could kill time without injuring eternity. -- Henry David Thoreau');
INSERT INTO Quotes (message) VALUES ('Rather than love, than money, than fame, give me truth. -- Henry David Thoreau');
INSERT INTO Quotes (message) VALUES ('Write it on your heart that every day is the best day in the year. -- Ralph Waldo Emerson');
INSERT INTO Quotes (message) VALUES ('The years teach much which the days never know. -- Ralph Waldo Emerson');
INSERT INTO Quotes (message) VALUES ('Finish each day and be done with it. You have done what you could. -- Ralph Waldo Emerson');
INSERT INTO Quotes (message) VALUES ('Nothing great was ever achieved without enthusiasm. -- Ralph Waldo Emerson');
INSERT INTO Quotes (message) VALUES ('Reading maketh a full man; conference a ready man; and writing an exact man. -- Francis Bacon');
INSERT INTO Quotes (message) VALUES ('The greatest thing in the world is to know how to belong to oneself. -- Michel de Montaigne');
INSERT INTO Quotes (message) VALUES ('The true art of memory is the art of attention. -- Samuel Johnson');
INSERT INTO Quotes (message) VALUES ('What''s past is prologue. -- William Shakespeare');
INSERT INTO Quotes (message) VALUES ('Life can only be understood backwards; but it must be lived forwards. -- Soren Kierkegaard');
INSERT INTO Quotes (message) VALUES ('I like the dreams of the future better than the history of the past. -- Thomas Jefferson');
INSERT INTO Quotes (message) VALUES ('If you tell the truth you don''t have to remember anything. -- Mark Twain');
INSERT INTO Quotes (message) VALUES ('Memory, my dear Cecily, is the diary that we all carry about with us. -- Oscar Wilde');
INSERT INTO Quotes (message) VALUES ('I never travel without my diary. One should always have something sensational to read in the train. -- Oscar Wilde');
INSERT INTO Quotes (message) VALUES ('And so to bed. -- Samuel Pepys');


-- ---------------------------------------------------------------------------
-- Shipped tips
-- ---------------------------------------------------------------------------

INSERT INTO TIPS (tip) VALUES ('Write a little every day. A few lines in your daily diary are worth more than a long entry you never get round to.');
INSERT INTO TIPS (tip) VALUES ('Give each day a rating. The calendar colours every day by its rating, so good and bad stretches stand out at a glance.');
INSERT INTO TIPS (tip) VALUES ('Add a few keywords to each day. They show in the month view of the calendar and make the day easier to find later.');
INSERT INTO TIPS (tip) VALUES ('Each day has a notes box as well as its entry. Use it for reminders or facts you want to keep apart from the story of the day.');
INSERT INTO TIPS (tip) VALUES ('You can keep more than one daily diary: one for home and one for work, for example. Create them with the Diary Manager.');
INSERT INTO TIPS (tip) VALUES ('Give a diary a default template in the Diary Manager, and every new day of that diary starts from it.');
INSERT INTO TIPS (tip) VALUES ('Save any entry you write often as a template, then insert it from the Templates menu of the editor. The Template Manager lets you rename or change them.');
INSERT INTO TIPS (tip) VALUES ('Text styles apply a font, size, colour and indent in one step. Pick one from the style box of the editing bar, or make your own in the options.');
INSERT INTO TIPS (tip) VALUES ('The style called Normal is the starting point of every editor. Change it, and new text everywhere follows your taste.');
INSERT INTO TIPS (tip) VALUES ('A free-form diary keeps items in folders of your own making: trips, projects, ideas. Drag items in the tree to tidy them up.');
INSERT INTO TIPS (tip) VALUES ('Use Tallyforge for lists of every kind: shopping, books to read, things to do. Each list is a page of rich text of its own.');
INSERT INTO TIPS (tip) VALUES ('Sticky notes are quick to make. Drop text on the Sticky Notes item of the QuickBar, or paste it into the notes panel, to turn it into a note.');
INSERT INTO TIPS (tip) VALUES ('Set yourself goals with due dates. The welcome page lists the goals that are due soon, and you can choose how many days ahead it looks.');
INSERT INTO TIPS (tip) VALUES ('Mark a goal as started, finished or cancelled as you go, and the goals list shows at once where you stand.');
INSERT INTO TIPS (tip) VALUES ('Keep logins, passwords and lock combinations in the Hoardbox instead of on scraps of paper.');
INSERT INTO TIPS (tip) VALUES ('Latchkeep locks Quillory after some minutes without activity, or when you minimize it. Set the minutes on the Security tab of the options.');
INSERT INTO TIPS (tip) VALUES ('Give your account a password, and ask for it when Latchkeep unlocks, if other people use this computer.');
INSERT INTO TIPS (tip) VALUES ('Deleted something by mistake? Notes, lists, contacts, goals, Hoardbox entries, text styles and diary days wait in the recycle bin until you restore or empty it.');
INSERT INTO TIPS (tip) VALUES ('Search looks through your diaries, notes, lists, contacts, goals and more at once. Narrow it down by date when you remember roughly when you wrote something.');
INSERT INTO TIPS (tip) VALUES ('Export your entries to plain text, rich text, HTML or CSV to share them or to keep a copy outside Quillory.');
INSERT INTO TIPS (tip) VALUES ('Entries in the public diary can be read by everyone who uses this installation. Only their author can delete them.');
INSERT INTO TIPS (tip) VALUES ('The biography is one page all about you. Add to it now and then, and one day you will be glad you did.');
INSERT INTO TIPS (tip) VALUES ('The scrapbook is the place for odds and ends: a recipe, a poem, a pasted picture.');
INSERT INTO TIPS (tip) VALUES ('User-defined strings are short texts you type often, such as your address. Add them in the options and insert them from the editing bar.');
INSERT INTO TIPS (tip) VALUES ('Keep a record of birthdays and anniversaries with your contacts, along with their phone numbers and addresses.');
INSERT INTO TIPS (tip) VALUES ('The calendar shows a month, a whole year or a list of your days. Double-click a day to open it.');
