/*
 * Builds the intro text adventure as a TextAdventureDocument. Small helpers wrap the interpreter's
 * action, condition and parameter records, and per-object functions turn word lists and state
 * flags into parameter entries. Keywords then files those entries under every command word and its
 * synonyms. BuildIntroAdventure adds the starting variables, the general error messages, the
 * opening text and the opening actions that ask for the player's name. All puzzle progress lives
 * in string variables holding "0" or "1" that every entry reads and writes, so a new flag needs
 * both its conditions here and an entry in BuildIntroAdventure's starting list.
 */
#include "adventure.h"

#include "quiz.h"
#include "textadventure/format/text_conventions.h"

#include <string>
#include <utility>
#include <vector>

namespace kelvane::demo {

namespace {

// How the interpreter matches input shapes every choice below:
// - The keyword is the longest prefix of the input, with no word boundary, so "l" catches
//   every input starting with "l" that no longer keyword claims. Single-letter synonyms are
//   kept to the classic "l" and "i", and their wrong-syntax messages read sensibly for any
//   word.
// - Parameter texts are matched exactly first, then by the longest alternative contained in
//   the rest of the line: "look at the storm lantern" selects "storm lantern", not "storm".
//   Short alternatives that hide inside other words ("me", "tin", "man") are left out.
// - Condition sets are tested one after the other and see the variables the previous sets
//   changed, so each entry orders its sets to be mutually exclusive.
// - Level 1 treats any entered line containing a banned word as swearing, "ass" and "arse"
//   as plain substrings included; no object the player is invited to name contains them.

// ---- variables -----------------------------------------------------------------------------

constexpr const char* kPlayerName = "PlayerName";
// Puzzle flags, each holding kNo or kYes, all starting at kNo. LogRead ends the first hint.
// KeyFound is set by examining the coat and gates TAKE KEY. KeyTaken gates opening the storeroom.
// DoorOpen gates seeing and taking the lantern and the oil. LanternTaken and MatchesTaken together
// allow lighting, and LanternLit plus OilTaken allow the ending.
constexpr const char* kLogRead = "LogRead";
constexpr const char* kKeyFound = "KeyFound";
constexpr const char* kKeyTaken = "KeyTaken";
constexpr const char* kDoorOpen = "DoorOpen";
constexpr const char* kLanternTaken = "LanternTaken";
constexpr const char* kLanternLit = "LanternLit";
constexpr const char* kOilTaken = "OilTaken";
constexpr const char* kMatchesTaken = "MatchesTaken";
// The three Saw flags only feed CuriousMindReward; nothing else tests them.
constexpr const char* kSawHearth = "SawHearth";
constexpr const char* kSawPainting = "SawPainting";
constexpr const char* kSawWindow = "SawWindow";
// Set once the reward has fired, so CuriousMindReward's last condition keeps the message and the
// unlock from repeating on later looks.
constexpr const char* kCuriousMind = "CuriousMind";
// Set while one hint has been given, so the "hint" command prints exactly one.
constexpr const char* kHintGiven = "HintGiven";

// Conditions compare variable values as text, so every Set and Is in this file uses these two
// strings; a value spelled any other way would match neither state.
constexpr const char* kNo = "0";
constexpr const char* kYes = "1";

// ---- building blocks -----------------------------------------------------------------------

TTAAction Make(TTAActionType type, std::string par0 = "", std::string par1 = "")
{
    // Both parameter slots are always filled. Actions that need fewer leave the rest as empty
    // strings.
    return TTAAction{.Typ = type, .Par = {std::move(par0), std::move(par1)}};
}

// One display action; each element is one terminal line. A line of one space keeps an empty
// row on screen (an empty line takes no row).
TTAAction Say(const StringList& lines)
{
    return Make(TTAActionType::taDisplayText, JoinDisplayText(lines));
}

// Every call in this file passes kNo or kYes as the value, which keeps each flag in one of its two
// tested states.
TTAAction Set(const char* variable, const char* value)
{
    return Make(TTAActionType::taSetVar, variable, value);
}

// The opening actions store the player's answer this way in PlayerName, which later texts
// reference as %PlayerName%.
TTAAction AskInto(const char* variable)
{
    return Make(TTAActionType::taInput, variable);
}

TTAAction ClearScreen()
{
    return Make(TTAActionType::taClearScreen);
}

// The achievement is named by its title string, passed as the action's only parameter.
TTAAction Unlock(const char* achievementTitle)
{
    return Make(TTAActionType::taUnlockAchievement, achievementTitle);
}

// The question travels as its DemoQuestion enumerator's integer value written in decimal, so
// renumbering that enumeration changes which question the built document refers to.
TTAAction OpenQuestion(DemoQuestion question)
{
    return Make(TTAActionType::taQuiz, std::to_string(static_cast<int>(question)));
}

TTAAction FinishAdventure()
{
    return Make(TTAActionType::taFinish);
}

// One variable test. The sets below list several of these and need all of them to hold together,
// as in LightLantern's three-flag set.
TTAValue Is(const char* variable, const char* value)
{
    return TTAValue{.Name = variable, .Value = value};
}

// A set's actions run when its conditions hold. Sets of one entry are tried in turn, so an earlier
// set's Set actions change what later sets see.
TTAConditionSet When(std::vector<TTAValue> conditions, std::vector<TTAAction> actions)
{
    return TTAConditionSet{.Conditions = std::move(conditions), .Actions = std::move(actions)};
}

// An empty condition list, used for text or flag changes that must happen in every state, such as
// HintEntries clearing its mark at the end.
TTAConditionSet Always(std::vector<TTAAction> actions)
{
    return When({}, std::move(actions));
}

template <typename T> void Append(std::vector<T>& to, const std::vector<T>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// first is taken by value, so callers can pass a const word list and get a new list. For example,
// Joined(kKeyWords, kStoreroomWords) gives the two key words followed by the seven storeroom
// words, and neither constant changes.
template <typename T> std::vector<T> Joined(std::vector<T> first, const std::vector<T>& second)
{
    Append(first, second);
    return first;
}

// A parameter entry with condition sets, and what happens when none holds.
TTAParameters Entry(StringList alternatives, std::vector<TTAConditionSet> sets,
                    std::vector<TTAAction> otherwise = {})
{
    // otherwise becomes ElseActions. The object entries use it for their "you see no ... here"
    // style answers when the state rules every set out.
    return TTAParameters{.Alternatives = std::move(alternatives),
                         .Conditions = std::move(sets),
                         .ElseActions = std::move(otherwise)};
}

// A parameter entry that always answers with the same lines.
TTAParameters Reply(StringList alternatives, const StringList& lines)
{
    // With no condition sets at all, nothing can hold, so the lines sit in the else actions and
    // answer in every state.
    return Entry(std::move(alternatives), {}, {Say(lines)});
}

// A keyword with one syntax; Description is its line in the "help" list.
TTAKeyword Command(std::string word, std::string description, std::vector<TTAParameters> entries,
                   const StringList& wrongSyntax)
{
    // Every command in this file has exactly one syntax. wrongSyntax is copied in as the keyword's
    // ErrorMsg.
    return TTAKeyword{
        .KeyWord = std::move(word),
        .Syntaxes = {TTASyntax{.Description = std::move(description), .Parameters = std::move(entries)}},
        .ErrorMsg = wrongSyntax,
    };
}

// ---- the things in the cottage ---------------------------------------------------------------

const StringList kRoomWords = {"", "around", "room", "cottage", "house"};
// "fire" and "chimney" make LOOK AT FIRE describe the hearth. LightEntries reuses this list so
// that LIGHT FIRE gets its own refusal.
const StringList kHearthWords = {"hearth", "fire", "fireplace", "mantelpiece", "mantel", "chimney"};
const StringList kCatWords = {"cat", "ginger cat", "tomcat"};
const StringList kPhotoWords = {"photograph", "photo"};
const StringList kTableWords = {"table"};
// The two-word forms matter for the longest-alternative rule. In "read the last entry", "last
// entry" (10 letters) is the longest contained alternative, and it maps to the same entry as
// "entry".
const StringList kLogbookWords = {"logbook", "log book", "log", "book", "journal", "entry", "last entry"};
// "hook" and "pocket" let SEARCH POCKET reach the coat, which is how the key is found.
const StringList kCoatWords = {"coat", "sea coat", "jacket", "hook", "pocket", "pockets", "coat pocket"};
const StringList kKeyWords = {"key", "iron key"};
// "door" alone means the storeroom. The front door needs "front door", which is longer and so wins
// in "look at the front door".
const StringList kStoreroomWords = {"door",      "storeroom door", "storeroom", "store room",
                                    "back door", "narrow door",    "cupboard"};
const StringList kFrontDoorWords = {"front door", "outside", "out"};
// "lighthouse", "tower" and "lamp" make LOOK AT LIGHTHOUSE describe the view through the window.
// "ships" also beats the painting's "ship": in "look at the ships" both are contained, and the
// five-letter alternative wins.
const StringList kWindowWords = {"window", "lighthouse", "tower", "lamp", "storm", "sea", "rain", "ships"};
const StringList kPaintingWords = {"painting", "picture", "frame", "plate", "wall", "ship", "curlew"};
const StringList kLanternWords = {"lantern", "storm lantern"};
// "can" also catches "oil can" and "can of oil". In "look at the lamp oil", "lamp oil" beats the
// window's "lamp" by length.
const StringList kOilWords = {"oil", "lamp oil", "oil can", "can", "can of oil"};
const StringList kMatchesWords = {"matches", "match", "tin of matches", "matchbox"};
const StringList kShelfWords = {"shelves", "shelf", "tools", "rope"};
const StringList kSelfWords = {"myself", "self", "yourself"};
// "lighthouse keeper" contains "lighthouse" from kWindowWords. Being longer, it sends LOOK AT
// LIGHTHOUSE KEEPER here instead of to the window.
const StringList kKeeperWords = {"keeper", "elias", "lighthouse keeper"};

// Looking at the hearth, the painting and out of the window all count towards the Curious
// Mind achievement, which this set gives once all three have been seen.
TTAConditionSet CuriousMindReward()
{
    // Each of the three look entries sets its Saw flag before this set runs, so the third look
    // triggers the reward in the same turn. Example: hearth and painting seen, then LOOK OUT
    // WINDOW sets SawWindow to 1, and this set then holds. Setting kCuriousMind afterwards makes
    // the last condition fail on every later look.
    return When({Is(kSawHearth, kYes), Is(kSawPainting, kYes), Is(kSawWindow, kYes), Is(kCuriousMind, kNo)},
                {Say({"You have had a good look at every corner of the cottage now. Nothing escapes you, "
                      "%PlayerName%."}),
                 Unlock(kCuriousMindAchievement), Set(kCuriousMind, kYes)});
}

// What can be seen inside the open storeroom, item by item.
std::vector<TTAConditionSet> StoreroomContents()
{
    // Both sets repeat the DoorOpen test, so nothing shows while the door is shut. The two sets
    // are independent: with nothing taken both lines print, and after TAKE LANTERN only the oil
    // line remains. LookRoom, LookStoreroom, LookShelves and GoStoreroom all append these two
    // sets.
    return {
        When({Is(kDoorOpen, kYes), Is(kLanternTaken, kNo)},
             {Say({"A storm lantern hangs from a nail inside the storeroom."})}),
        When({Is(kDoorOpen, kYes), Is(kOilTaken, kNo)},
             {Say({"A can of lamp oil stands on a shelf inside the storeroom."})}),
    };
}

TTAParameters LookRoom()
{
    // The room text prints first in every state. The two door sets that follow are exclusive on
    // kDoorOpen.
    std::vector<TTAConditionSet> sets = {
        Always({Say(
            {"You are in the keeper's cottage: one low room that smells of tar, peat smoke and wet wool. A "
             "fire is dying in the hearth, and a ginger cat lies curled up in front of it. An open logbook "
             "lies on the table, and a painting of a ship hangs on the wall. The keeper's heavy sea coat "
             "hangs on a hook by the front door. Through the small window you can make out the lighthouse "
             "against the clouds."})}),
        When({Is(kDoorOpen, kNo)},
             {Say({"In the back wall there is a narrow door to the storeroom. It is shut."})}),
        When({Is(kDoorOpen, kYes)}, {Say({"The storeroom door in the back wall stands open."})}),
    };
    // The storeroom items follow the door line, so they read as part of the room description.
    Append(sets, StoreroomContents());
    // Appended last, so the lantern light ends the description once kLanternLit is 1.
    sets.push_back(
        When({Is(kLanternLit, kYes)}, {Say({"Your lantern throws a warm, steady light around the room."})}));
    // kRoomWords begins with "", so a bare LOOK or L lands on this entry.
    return Entry(kRoomWords, std::move(sets));
}

TTAParameters LookHearth()
{
    // The two description sets are exclusive on kMatchesTaken, and only the first mentions the
    // matches. SawHearth is set afterwards in every state, just before the reward check.
    return Entry(
        kHearthWords,
        {
            When({Is(kMatchesTaken, kNo)},
                 {Say({"The peat fire has burned down to a red glow. On the mantelpiece above it stand a tin "
                       "of matches, a pipe and a faded photograph of a bearded man in a sou'wester."})}),
            When(
                {Is(kMatchesTaken, kYes)},
                {Say(
                    {"The peat fire has burned down to a red glow. On the mantelpiece lie a pipe and a faded "
                     "photograph of a bearded man in a sou'wester."})}),
            Always({Set(kSawHearth, kYes)}),
            CuriousMindReward(),
        });
}

TTAParameters LookWindow()
{
    // The view is the same in every state, and each look marks the window as seen.
    return Entry(kWindowWords,
                 {
                     Always({Say({"You wipe the misted pane and peer out. Lightning flickers: for a moment "
                                  "you see the old "
                                  "lighthouse, its red and white stripes glistening with rain and its lamp "
                                  "room as dark as "
                                  "a blind eye. Far out at sea a tiny light bobs on the waves. A ship."}),
                             Set(kSawWindow, kYes)}),
                     CuriousMindReward(),
                 });
}

TTAParameters LookPainting()
{
    // The quiz action sits in an Always set, so it runs on every look at the painting and on every
    // READ PAINTING, since readEntries reuses this entry.
    return Entry(
        kPaintingWords,
        {
            Always(
                {Say({"A painting of a three-masted ship fighting a storm, her sails in tatters. A small "
                      "plate "
                      "on the frame reads: 'The CURLEW, lost with all hands off Kelvane Point, 1893. Never "
                      "again.'"}),
                 Set(kSawPainting, kYes), OpenQuestion(kQuestionShipName)}),
            CuriousMindReward(),
        });
}

TTAParameters ReadLogbook()
{
    // Shared by LOOK, EXAMINE, SEARCH and READ. Each read sets kLogRead, which moves HintEntries
    // past its first hint, and opens the keeper-name question again.
    return Entry(
        kLogbookWords,
        {Always(
            {Say({"The keeper's logbook. The last entry is written in a shaky hand:",
                  "'14 November. Wind rising from the south-west. Lamp oil running low: the supply boat "
                  "never came, and the last can in the storeroom will not last the night. Rowing down to "
                  "the harbour for more before the storm breaks. The storeroom key is in my coat, as always.",
                  "If I am not back by dark, whoever reads this: take the storm lantern, carry the oil up "
                  "to the lamp room and LIGHT THE LAMP.  - Elias'"}),
             Set(kLogRead, kYes), OpenQuestion(kQuestionKeeperName)})});
}

TTAParameters LookPhoto()
{
    // Shared by the look commands and READ PHOTO. "photograph" also contains "photo", and both
    // reach this entry.
    return Reply(kPhotoWords,
                 {"A bearded man in a sou'wester squints into the wind, a pipe between his teeth. "
                  "Written in the corner: 'Elias, first winter on the Point'."});
}

TTAParameters LookCoat()
{
    // Examining only finds the key. Taking it is TAKE KEY, which needs the kKeyFound set here.
    // Repeat looks before taking set the flag to 1 again, which changes nothing.
    return Entry(
        kCoatWords,
        {
            When({Is(kKeyTaken, kNo)}, {Say({"A heavy sea coat that smells of salt and tar. In one of its "
                                             "pockets you feel something "
                                             "hard: an iron key!"}),
                                        Set(kKeyFound, kYes)}),
            When({Is(kKeyTaken, kYes)},
                 {Say({"A heavy sea coat that smells of salt and tar. Its pockets are empty now."})}),
        });
}

TTAParameters LookKey()
{
    // Both sets need the key to have been found or taken. Example: KeyFound 0 and KeyTaken 0 fail
    // both sets, so the else line "You see no key here." answers until the coat has been examined.
    return Entry(
        kKeyWords,
        {
            When({Is(kKeyTaken, kYes)}, {Say({"A heavy iron key. Yours now. Well, borrowed."})}),
            When({Is(kKeyTaken, kNo), Is(kKeyFound, kYes)}, {Say({"The key is still in the coat pocket."})}),
        },
        {Say({"You see no key here."})});
}

TTAParameters LookStoreroom()
{
    // The two door sets are exclusive. The appended item lines only add to the open-door
    // description.
    std::vector<TTAConditionSet> sets = {
        When({Is(kDoorOpen, kNo)},
             {Say({"A narrow, solid door in the back wall, with a big keyhole. It is locked."})}),
        When({Is(kDoorOpen, kYes)},
             {Say({"The storeroom door stands open. Shelves of rope, paint tins and tools fill the tiny room "
                   "behind it."})}),
    };
    Append(sets, StoreroomContents());
    return Entry(kStoreroomWords, std::move(sets));
}

TTAParameters LookShelves()
{
    // While the door is shut no set holds, because StoreroomContents also tests kDoorOpen, and the
    // else line explains why.
    std::vector<TTAConditionSet> sets = {
        When({Is(kDoorOpen, kYes)}, {Say({"Rope, paint tins, a box of tools. Nothing you need tonight."})}),
    };
    Append(sets, StoreroomContents());
    return Entry(kShelfWords, std::move(sets), {Say({"The shelves are behind the locked storeroom door."})});
}

TTAParameters LookLantern()
{
    // Three exclusive states: hanging in the open storeroom, carried unlit, and burning. Burning
    // needs no taken test, since LightLantern only lights a lantern already taken.
    return Entry(
        kLanternWords,
        {
            When({Is(kLanternTaken, kNo), Is(kDoorOpen, kYes)},
                 {Say({"A sturdy storm lantern hangs from a nail in the storeroom. Its tank is full of "
                       "oil."})}),
            When({Is(kLanternTaken, kYes), Is(kLanternLit, kNo)},
                 {Say({"Your storm lantern: full of oil, but unlit."})}),
            When({Is(kLanternLit, kYes)},
                 {Say({"The lantern burns with a steady yellow flame. The storm cannot touch it."})}),
        },
        {Say({"You see no lantern here."})});
}

TTAParameters LookOil()
{
    // Before the door opens, or with the door open but the can already taken, the sets decide. A
    // shut door with the oil untaken falls to the else line.
    return Entry(kOilWords,
                 {
                     When({Is(kOilTaken, kNo), Is(kDoorOpen, kYes)},
                          {Say({"A can of lamp oil on a shelf in the storeroom. Heavy: enough for one night "
                                "of the great "
                                "lamp."})}),
                     When({Is(kOilTaken, kYes)}, {Say({"The can of lamp oil sloshes under your arm."})}),
                 },
                 {Say({"You see no oil here."})});
}

TTAParameters LookMatches()
{
    // No else branch is needed, since the two sets cover both values of kMatchesTaken. The matches
    // sit on the mantelpiece in the main room from the start.
    return Entry(
        kMatchesWords,
        {
            When({Is(kMatchesTaken, kNo)},
                 {Say({"A tin of matches on the mantelpiece, kept dry by the fire."})}),
            When({Is(kMatchesTaken, kYes)}, {Say({"A tin of dry matches. Precious on a night like this."})}),
        });
}

std::vector<TTAParameters> LookEntries()
{
    // Keywords calls this once for each of LOOK, L, EXAMINE and SEARCH, so each command gets its
    // own copy of the same entries.
    return {
        LookRoom(),
        LookHearth(),
        Reply(kCatWords,
              {"A fat ginger tomcat with a torn ear. He opens one eye, decides you are not worth waking up "
               "for, and goes back to sleep."}),
        LookPhoto(),
        Reply(kTableWords, {"A scrubbed wooden table. An open logbook lies on it, a pencil in its fold."}),
        ReadLogbook(),
        LookCoat(),
        LookKey(),
        LookStoreroom(),
        LookShelves(),
        Reply(kFrontDoorWords,
              {"The front door rattles in the wind. Beyond it the cliff path leads to the lighthouse: "
               "pitch dark and slippery with rain."}),
        LookWindow(),
        LookPainting(),
        LookLantern(),
        LookOil(),
        LookMatches(),
        Reply(kSelfWords, {"%PlayerName%: cold, wet and rather brave. Or rather foolish. Time will tell."}),
        Reply(kKeeperWords, {"The keeper is nowhere to be seen. That is exactly the problem."}),
    };
}

const StringList kLookError = {"You see nothing like that here."};

// ---- taking ----------------------------------------------------------------------------------

std::vector<TTAParameters> TakeEntries()
{
    // The "" entry answers a bare TAKE. Key, lantern and oil test the already-taken case first, so
    // after their take set sets the flag, the "already" set above it cannot also fire in the same
    // turn. The matches need no door or find flag, so their entry has no else line.
    return {
        Reply({""}, {"Take what?"}),
        Entry(kKeyWords,
              {
                  When({Is(kKeyTaken, kYes)}, {Say({"You already have the key."})}),
                  When({Is(kKeyTaken, kNo), Is(kKeyFound, kYes)},
                       {Say({"You take the iron key from the coat pocket."}), Set(kKeyTaken, kYes)}),
              },
              {Say({"What key? You have not found one yet."})}),
        Entry(kLanternWords,
              {
                  When({Is(kLanternTaken, kYes)}, {Say({"You already have the lantern."})}),
                  When({Is(kLanternTaken, kNo), Is(kDoorOpen, kYes)},
                       {Say({"You lift the storm lantern off its nail. Its tank sloshes: full of oil."}),
                        Set(kLanternTaken, kYes)}),
              },
              {Say({"You see no lantern here."})}),
        Entry(kOilWords,
              {
                  When({Is(kOilTaken, kYes)}, {Say({"You already carry the can of oil."})}),
                  When({Is(kOilTaken, kNo), Is(kDoorOpen, kYes)},
                       {Say({"You heave the can of lamp oil off the shelf. The great lamp will need every "
                             "drop."}),
                        Set(kOilTaken, kYes)}),
              },
              {Say({"You see no oil here."})}),
        Entry(kMatchesWords,
              {
                  When({Is(kMatchesTaken, kYes)}, {Say({"You already have the matches."})}),
                  When({Is(kMatchesTaken, kNo)}, {Say({"You take the tin of matches from the mantelpiece."}),
                                                  Set(kMatchesTaken, kYes)}),
              }),
        Reply(kCoatWords,
              {"The coat would reach down to your knees and weighs a ton. Better leave it on its hook."}),
        Reply(kLogbookWords, {"The logbook belongs here. You would rather read it."}),
        Reply(kCatWords, {"The cat growls softly. You decide to let him be."}),
        Reply(kPaintingWords, {"It is screwed to the wall. Keepers know about storms."}),
    };
}

const StringList kTakeError = {"You cannot take that."};

// ---- opening, using and lighting ---------------------------------------------------------------

TTAParameters OpenStoreroom(StringList alternatives)
{
    // The caller supplies the words, so OPEN (storeroom words plus "lock" and "keyhole") and USE
    // (key words plus storeroom words) share one behaviour. Having found the key is not enough:
    // kKeyTaken must be 1. The already-open set comes first, so opening and "already stands open"
    // never print together.
    return Entry(
        std::move(alternatives),
        {
            When({Is(kDoorOpen, kYes)}, {Say({"The storeroom door already stands open."})}),
            When({Is(kDoorOpen, kNo), Is(kKeyTaken, kYes)},
                 {Say({"You turn the iron key in the lock. With a groan the storeroom door swings open. A "
                       "storm "
                       "lantern hangs from a nail inside, and a can of lamp oil stands on a shelf."}),
                  Set(kDoorOpen, kYes)}),
        },
        {Say({"The storeroom door is locked. The keeper must keep the key somewhere."})});
}

TTAParameters LightLantern(StringList alternatives)
{
    // The "already burning" set must come before the lighting set; the other way round, a
    // successful lighting would also print "already burning" in the same turn. The failure sets
    // come after it and rule themselves out once lighting has happened. Example: lantern and
    // matches taken, unlit: set one fails, set two lights, and set three fails on LanternTaken
    // while set four fails on MatchesTaken. With no set holding, nothing is printed, since there
    // is no else line.
    return Entry(
        std::move(alternatives),
        {
            When({Is(kLanternLit, kYes)}, {Say({"The lantern is already burning."})}),
            When({Is(kLanternLit, kNo), Is(kLanternTaken, kYes), Is(kMatchesTaken, kYes)},
                 {Say({"You strike a match. It flares, sputters... and the wick catches. A warm yellow flame "
                       "grows behind the lantern's panes. Now you can face the dark."}),
                  Set(kLanternLit, kYes)}),
            When({Is(kLanternTaken, kNo)}, {Say({"You do not have a lantern to light."})}),
            When({Is(kLanternTaken, kYes), Is(kMatchesTaken, kNo)},
                 {Say({"You have nothing to light it with."})}),
        });
}

std::vector<TTAParameters> OpenEntries()
{
    // Only "window" is listed, not kWindowWords, so OPEN LIGHTHOUSE falls to the open error
    // instead of the painted-shut window.
    return {
        Reply({""}, {"Open what?"}),
        OpenStoreroom(Joined(kStoreroomWords, {"lock", "keyhole"})),
        Reply(kFrontDoorWords,
              {"You open the front door a crack. Wind and rain burst in and the fire hisses. You shove "
               "it shut again. If you want to go out there, say where you want to go."}),
        Reply(kLogbookWords, {"The logbook already lies open on the table."}),
        Reply({"window"}, {"The window is painted shut. Just as well, in this weather."}),
        Reply(kOilWords, {"Better open it up in the lamp room, not here."}),
    };
}

std::vector<TTAParameters> UseEntries()
{
    // USE KEY and USE DOOR open the storeroom, and USE LANTERN or USE MATCHES light the lantern,
    // through the same entries that OPEN and LIGHT use.
    return {
        Reply({""}, {"Use what?"}),
        OpenStoreroom(Joined(kKeyWords, kStoreroomWords)),
        LightLantern(Joined(kLanternWords, kMatchesWords)),
        Reply(kOilWords,
              {"The oil is for the great lamp up in the lighthouse. Your lantern is already full."}),
    };
}

std::vector<TTAParameters> LightEntries()
{
    // Adds "wick" to the lantern and matches words. The great-lamp reply lists "lamp", so "light
    // the lamp" is refused with a pointer to the lighthouse instead of lighting the lantern.
    return {
        Reply({""}, {"Light what?"}),
        LightLantern(Joined(Joined(kLanternWords, {"wick"}), kMatchesWords)),
        Reply({"lamp", "great lamp", "lighthouse", "tower", "beacon"},
              {"The great lamp is up in the lighthouse. You will have to go there first."}),
        Reply(kHearthWords, {"The fire still glows. It does not need your help."}),
        Reply({"pipe"}, {"You are not the keeper, and this is not the time."}),
    };
}

// ---- going -----------------------------------------------------------------------------------

// Setting out for the lighthouse ends the adventure once the lantern burns and the oil is
// carried. The bare keyword goes out too when bareLeaves ("leave").
TTAParameters GoOutside(bool bareLeaves)
{
    // Words that mean setting out for the lighthouse. "lamp room" contains "lamp", and both lead
    // here.
    StringList words = {"lighthouse", "outside",    "out",  "tower",    "cliff",
                        "path",       "front door", "lamp", "lamp room"};
    // With bareLeaves, a bare LEAVE and LEAVE COTTAGE or LEAVE HOUSE also go out. GoEntries passes
    // false so that a bare GO keeps its "Go where?" reply.
    if (bareLeaves)
        words = Joined(StringList{"", "cottage", "house", "room"}, words);
    // The ending set needs both flags. Lit without oil gets a reminder. Any unlit lantern falls to
    // the else text, whatever the oil. On success the text is followed by the unlock, the stripes
    // question and then the finish action, in that order.
    return Entry(
        std::move(words),
        {
            When({Is(kLanternLit, kYes), Is(kOilTaken, kYes)},
                 {Say({"You pull the door open and step out into the storm, %PlayerName%, the lantern "
                       "swinging in one "
                       "hand and the can of oil under your arm.",
                       "Step by step you follow the narrow path along the cliff. The wind tears at you and "
                       "far below "
                       "the sea roars. Then the old lighthouse rises out of the dark before you, its red and "
                       "white "
                       "stripes gleaming in your lantern's light.",
                       "Somewhere up there is the lamp. Somewhere down in the harbour is the keeper. The "
                       "night is far "
                       "from over.",
                       " ", "           - END OF PART ONE -"}),
                  Unlock(kFirstStepsAchievement), OpenQuestion(kQuestionLighthouseStripes),
                  FinishAdventure()}),
            When(
                {Is(kLanternLit, kYes), Is(kOilTaken, kNo)},
                {Say({"You have a light now, but the great lamp has no oil. Fetch the can from the storeroom "
                      "first."})}),
        },
        {Say({"You open the front door. Outside there is nothing but black rain and the roar of the sea. "
              "Without a "
              "light you would walk straight off the cliff. You shut the door again."})});
}

TTAParameters GoStoreroom()
{
    // Only an open door lets the player in. The appended sets then list whatever is still inside.
    std::vector<TTAConditionSet> sets = {
        When({Is(kDoorOpen, kYes)},
             {Say({"You squeeze into the narrow storeroom. Rope, paint tins and tools crowd the shelves."})}),
    };
    Append(sets, StoreroomContents());
    return Entry(kStoreroomWords, std::move(sets), {Say({"The storeroom door is locked."})});
}

std::vector<TTAParameters> GoEntries()
{
    // GoOutside(false) supplies the lighthouse and outside words without the bare keyword, which
    // the "" reply before it answers.
    return {
        Reply({""}, {"Go where? To the storeroom, or out to the lighthouse?"}),
        GoOutside(false),
        GoStoreroom(),
        Reply({"harbour", "harbor", "village", "boat"},
              {"The harbour lies far below at the foot of the cliff. The keeper went that way, but your job "
               "is the "
               "lamp."}),
        Reply({"window"},
              {"You would not fit through that window, and you would not like what is outside it."}),
    };
}

const StringList kGoError = {"You cannot go there."};

// ---- talking, listening, inventory, hints ----------------------------------------------------

std::vector<TTAParameters> TalkEntries()
{
    // "" answers a bare TALK. "me" is not among kSelfWords because it hides inside other words.
    return {
        Reply({""}, {"You talk to the empty room. Only the storm answers."}),
        Reply(kCatWords,
              {"'Good evening, puss. Where is your keeper?' The cat flicks an ear towards the window, "
               "towards the harbour, and goes back to sleep."}),
        Reply(kKeeperWords, {"The keeper is not here. That is exactly the problem."}),
        Reply(kSelfWords, {"You tell yourself that everything will be fine. You almost believe it."}),
    };
}

std::vector<TTAParameters> ListenEntries()
{
    // A single entry covers a bare LISTEN and the weather words with the same reply.
    return {Reply(
        {"", "storm", "wind", "sea", "rain", "outside"},
        {"Wind howls around the cottage, rain drums on the roof, and below the cliffs the sea booms like a "
         "cannon. Once, faintly, you think you hear a ship's bell."})};
}

std::vector<TTAParameters> InventoryEntries()
{
    // The two lantern lines are exclusive on kLanternLit. The last line needs all four taken flags
    // at 0. Example: carrying only the matches fails that test, so the list shows just "a tin of
    // matches".
    return {Entry(
        {""},
        {
            Always({Say({"You are carrying:"})}),
            When({Is(kKeyTaken, kYes)}, {Say({"  an iron key"})}),
            When({Is(kLanternTaken, kYes), Is(kLanternLit, kNo)}, {Say({"  a storm lantern (unlit)"})}),
            When({Is(kLanternLit, kYes)}, {Say({"  a burning storm lantern"})}),
            When({Is(kOilTaken, kYes)}, {Say({"  a can of lamp oil"})}),
            When({Is(kMatchesTaken, kYes)}, {Say({"  a tin of matches"})}),
            When({Is(kKeyTaken, kNo), Is(kLanternTaken, kNo), Is(kOilTaken, kNo), Is(kMatchesTaken, kNo)},
                 {Say({"  nothing but wet clothes."})}),
        })};
}

// The first hint whose situation applies is given; each one marks the hint as given so the
// sets after it stay quiet, and the last set clears the mark for the next "hint".
std::vector<TTAParameters> HintEntries()
{
    // Every hint set gets HintGiven=0 as its first condition. Once one hint prints and sets the
    // flag, every later hint set fails. Example: log read, key found but not taken: the first set
    // fails on LogRead, the second on KeyFound, and the third prints the TAKE KEY hint.
    const auto hint = [](std::vector<TTAValue> situation, const char* text) {
        situation.insert(situation.begin(), Is(kHintGiven, kNo));
        return When(std::move(situation), {Say({text}), Set(kHintGiven, kYes)});
    };
    // The hints follow the puzzle's order, so each needs only the flag of its own step. The
    // empty-situation hint applies once every earlier step is done. The closing Always set resets
    // the mark so the next HINT starts over.
    return {Entry(
        {""}, {
                  hint({Is(kLogRead, kNo)},
                       "Hint: the logbook on the table might tell you what happened here. Try READ LOGBOOK."),
                  hint({Is(kKeyFound, kNo), Is(kKeyTaken, kNo)},
                       "Hint: the keeper wrote that his key is in his coat. Try EXAMINE COAT."),
                  hint({Is(kKeyTaken, kNo)}, "Hint: TAKE the KEY from the coat pocket."),
                  hint({Is(kDoorOpen, kNo)}, "Hint: now OPEN the storeroom DOOR."),
                  hint({Is(kLanternTaken, kNo)}, "Hint: TAKE the LANTERN from the storeroom."),
                  hint({Is(kOilTaken, kNo)}, "Hint: the great lamp needs oil. TAKE the OIL as well."),
                  hint({Is(kMatchesTaken, kNo)},
                       "Hint: you need something to light the lantern with. Have a look at the HEARTH."),
                  hint({Is(kLanternLit, kNo)}, "Hint: LIGHT the LANTERN."),
                  hint({}, "Hint: you are ready. GO TO the LIGHTHOUSE!"),
                  Always({Set(kHintGiven, kNo)}),
              })};
}

// ---- the document ----------------------------------------------------------------------------

std::vector<TTAKeyword> Keywords()
{
    // Per-command wrong-syntax lines for the commands without a shared constant.
    const StringList readError = {"There is nothing to read there."};
    const StringList openError = {"You cannot open that."};
    const StringList useError = {"You cannot see how to use that here."};
    const StringList lightError = {"You cannot light that."};
    const StringList talkError = {"There is nobody here by that name."};
    const StringList listenError = {"You hear only the storm."};
    const StringList inventoryError = {"Just type INVENTORY to see what you carry."};
    const StringList hintError = {"Just type HINT for a nudge in the right direction."};
    const StringList leaveError = {"Just type LEAVE to go out into the storm."};

    // READ reuses the logbook, painting and photo entries, so reading the painting also marks it
    // seen and opens its quiz question.
    std::vector<TTAParameters> readEntries = {Reply({""}, {"Read what?"}), ReadLogbook(), LookPainting(),
                                              LookPhoto()};

    // Longest-prefix matching lets the short words coexist. "inventory" claims lines starting with
    // it over "i", while "i" takes other i-words. "l" catches words such as "lift", since "look",
    // "listen", "light" and "leave" are longer keywords that claim their own input. Each synonym
    // command gets its own freshly built entry vector.
    return {
        Command("look", "look around, or LOOK AT something", LookEntries(), kLookError),
        Command("l", "short for LOOK", LookEntries(), kLookError),
        Command("examine", "EXAMINE something closely", LookEntries(), kLookError),
        Command("search", "SEARCH something, a pocket for instance", LookEntries(), kLookError),
        Command("read", "READ something", std::move(readEntries), readError),
        Command("take", "TAKE something", TakeEntries(), kTakeError),
        Command("get", "same as TAKE", TakeEntries(), kTakeError),
        Command("pick up", "same as TAKE", TakeEntries(), kTakeError),
        Command("open", "OPEN something, a door for instance", OpenEntries(), openError),
        Command("unlock", "same as OPEN", OpenEntries(), openError),
        Command("use", "USE something", UseEntries(), useError),
        Command("light", "LIGHT something", LightEntries(), lightError),
        Command("go", "GO somewhere: GO TO the STOREROOM, GO TO the LIGHTHOUSE", GoEntries(), kGoError),
        Command("walk", "same as GO", GoEntries(), kGoError),
        Command("enter", "same as GO", GoEntries(), kGoError),
        Command("leave", "go out into the storm", {GoOutside(true)}, leaveError),
        Command("talk", "TALK TO someone", TalkEntries(), talkError),
        Command("listen", "listen to the night", ListenEntries(), listenError),
        Command("inventory", "list what you carry", InventoryEntries(), inventoryError),
        Command("i", "short for INVENTORY", InventoryEntries(), inventoryError),
        Command("hint", "a nudge in the right direction", HintEntries(), hintError),
    };
}

} // namespace

// Assembles the finished document: keywords first, then the variables with their starting values,
// the general error messages, the title text and the opening actions.
TextAdventureDocument BuildIntroAdventure()
{
    TextAdventureDocument document;
    document.Keywords = Keywords();
    // Every variable the adventure tests is listed with its starting value, so the editor shows
    // the whole state and a condition never depends on a variable being absent.
    for (const char* name : {kLogRead, kKeyFound, kKeyTaken, kDoorOpen, kLanternTaken, kLanternLit, kOilTaken,
                             kMatchesTaken, kSawHearth, kSawPainting, kSawWindow, kCuriousMind, kHintGiven})
        document.Vars.push_back(TTAValue{.Name = name, .Value = kNo});
    // Replaced by the first answer; the game hands it on to the later levels.
    document.Vars.insert(document.Vars.begin(), TTAValue{.Name = kPlayerName, .Value = "Stranger"});

    // Each element is one whole message of one or more lines. The third spans two lines and names
    // the player.
    document.ErrorMsgs = {
        {"I do not understand that. Type HELP for a list of commands."},
        {"The wind swallows your words. Try something else, or type HELP."},
        {"%PlayerName%, that makes no sense, even on a night like this.",
         "Type HELP if you are stuck, or HINT for a nudge."},
        {"Hm? Try LOOK, TAKE, OPEN, GO... or HELP."},
    };

    // The " " lines keep empty rows on screen, as Say's lines do.
    document.InitialText = {
        " ",
        "               T H E   D A R K   L I G H T H O U S E",
        " ",
        "A storm howls over Kelvane Point. Rain lashes the cliffs, and far below the sea hurls itself "
        "against the rocks.",
        "For ninety years the old lighthouse on the point has kept the ships off those rocks. Tonight its "
        "lamp is "
        "dark.",
        " ",
        "(Type HELP at any time to see the commands you can use.)",
    };

    // The name is asked and the welcome shown before ClearScreen, so the story begins on a cleared
    // screen and its first line already uses the entered name.
    document.InitialActions = {
        Say({" ", "Before we begin, traveller: what is your name?"}),
        AskInto(kPlayerName),
        Say({"Welcome, %PlayerName%. Pull your hood tight: it is going to be a long night."}),
        ClearScreen(),
        Say({"%PlayerName%, you are soaked to the skin. You have fought your way up the cliff path to the "
             "keeper's "
             "cottage at the foot of the lighthouse, and the door was not even locked.",
             "Inside it is warm, but there is no sign of the keeper. Up in the tower the great lamp is dark, "
             "and "
             "somewhere out in the storm ships are running for the harbour.",
             "Someone has to light that lamp. It looks as if that someone is you.", " ",
             "Type LOOK to look around, or HELP for a list of commands."}),
    };
    return document;
}

} // namespace kelvane::demo
