/*
 * Supplies the invented programmes of the demo guide and decides what sort of day a channel gets.
 * Day plans are lists of slots, and slots point at the programme pools by address; all are
 * constants handed out by reference. KindOf compares a channel's name, then its category, with
 * pattern lists, and DayPlan turns the resulting kind into a plan. The guide maker walks that plan
 * round and round, drawing one programme from the pool of each slot.
 */
#include "programmes.h"

#include <cctype>
#include <string>
#include <utility>

namespace zentrano::demoguide {

namespace {

using TPool = std::vector<TProgramme>;

// DVB content bytes: level-1 nibble x 16 + level-2 nibble.
enum : int {
  // The high hex digit is the group, the low one the entry in it: kFootball is 4 x 16 + 3 = 67,
  // which the guide carries as a plain number. A content of 0 counts as none and is left out of
  // the event.
  kFilm = 0x10,
  kThriller = 0x11,
  kAdventure = 0x12,
  kSciFi = 0x13,
  kComedy = 0x14,
  kSoap = 0x15,
  kRomance = 0x16,
  kHistorical = 0x17,
  kNews = 0x21,
  kNewsMagazine = 0x22,
  kDocumentary = 0x23,
  kDiscussion = 0x24,
  kShow = 0x30,
  kQuiz = 0x31,
  kVariety = 0x32,
  kTalkShow = 0x33,
  kSport = 0x40,
  kSportEvent = 0x41,
  kSportMagazine = 0x42,
  kFootball = 0x43,
  kTennis = 0x44,
  kTeamSport = 0x45,
  kMotorSport = 0x47,
  kWinterSport = 0x49,
  kChildren = 0x50,
  kPreschool = 0x51,
  kKids = 0x52,
  kCartoon = 0x55,
  kPop = 0x61,
  kClassical = 0x62,
  kFolk = 0x63,
  kJazz = 0x64,
  kReligion = 0x73,
  kEducation = 0x90,
  kNature = 0x91,
  kTechnology = 0x92,
  kMedicine = 0x93,
  kExpeditions = 0x94,
  kSocial = 0x95,
  kCooking = 0xA5,
  kShopping = 0xA6,
  kGardening = 0xA7,
};

// News.
const TPool kHeadlines = {
    {"Nachrichten", {}, "", kNews},
    {"Tagesüberblick", {}, "Die wichtigsten Meldungen des Tages.", kNews},
    {"News Update", {}, "", kNews},
    {"Nachrichten und Wetter", {}, "", kNews},
};
// The second field lists episode names. One is drawn for each showing as the event's "event" text;
// with an empty list, as for "Wirtschaft kompakt", that member is left out.
const TPool kNewsReport = {
    {"Die Reportage",
     {"Nachtschicht im Hafen", "Grenzland", "Wenn der Fluss steigt"},
     "Reporter begleiten Menschen in ihrem Alltag.",
     kDocumentary},
    {"Brennpunkt Ausland", {"Wahlkampf in Lissabon", "Dürre am Mittelmeer"}, "", kDocumentary},
    {"Inside Europe", {"The New Border Towns", "Rail Without Limits"}, "", kDocumentary},
    {"Wirtschaft kompakt", {}, "Märkte, Unternehmen, Verbraucher.", kNewsMagazine},
    {"World Business Report", {}, "", kNewsMagazine},
};
// The third field, the description, is dereferenced to see whether it is empty, so a programme
// without one needs "" and not a null pointer.
const TPool kNewsTalk = {
    {"Im Gespräch", {}, "Gäste aus Politik und Gesellschaft.", kDiscussion},
    {"Politik direkt",
     {"Streit um den Haushalt", "Europa vor der Wahl", "Die Rente und die Jungen"},
     "",
     kDiscussion},
    {"Börse am Abend", {}, "", kNewsMagazine},
    {"The Evening Debate", {}, "", kDiscussion},
};

// Sport.
const TPool kSportNews = {
    {"Sport aktuell", {}, "Ergebnisse und Stimmen des Tages.", kSportMagazine},
    {"Sports Desk", {}, "", kSportMagazine},
};
// Length belongs to the slot, not to the programme: the same match can run for 120, 150 or 180
// minutes, depending on where in kSportDay it is drawn.
const TPool kSportLive = {
    {"Fußball live",
     {"Nord gegen Süd", "Das Spitzenspiel", "Pokal, Achtelfinale"},
     "Das Spiel in voller Länge.",
     kFootball},
    {"Tennis", {"Halbfinale der Damen", "Viertelfinale der Herren"}, "", kTennis},
    {"Eishockey live", {"Derby am Freitag", "Play-offs, Spiel 3"}, "", kTeamSport},
    {"Handball live", {"Spitzenspiel der Liga"}, "", kTeamSport},
    {"Radsport", {"Die Bergetappe", "Einzelzeitfahren"}, "", kSport},
    {"Motorsport", {"Großer Preis am Meer", "Qualifying"}, "", kMotorSport},
    {"Snooker", {"Masters, Finale"}, "", kSport},
};
const TPool kSportMagazines = {
    {"Das Fußballmagazin", {}, "Tore, Tabellen, Hintergründe.", kFootball},
    {"Motor Weekly", {}, "", kMotorSport},
    {"Wintersport kompakt", {}, "", kWinterSport},
    {"Highlights", {"Die Tore des Spieltags", "Die Szenen der Woche"}, "", kSportEvent},
};

// Children.
const TPool kPreschoolShows = {
    {"Pip und Pelle",
     {"Der verlorene Schlüssel", "Ein Tag am See", "Das Schneefest"},
     "",
     kPreschool},
    {"Bärenstark!", {"Mut tut gut", "Der neue Nachbar"}, "", kPreschool},
    {"Zahlenland", {}, "Zählen lernen mit Lilli.", kPreschool},
};
// A programme is drawn as a random number modulo the pool's size, so adding, removing or
// reordering entries can change the guide that a given seed yields.
const TPool kCartoons = {
    {"Die Weltraumpiraten", {"Kurs auf den Ringplaneten", "Der falsche Kapitän"}, "", kCartoon},
    {"Kommissar Kater", {"Die Sache mit dem Käse", "Alarm im Zoo"}, "", kCartoon},
    {"Robo & Rosi", {"Reparatur mit Folgen", "Ein Roboter zu viel"}, "", kCartoon},
    {"Captain Comet", {"The Lost Moon", "Double Trouble"}, "", kCartoon},
};
const TPool kKidsSeries = {
    {"Die Baumhausbande",
     {"Das Geheimnis im Keller", "Die Schatzkarte"},
     "Vier Freunde und ein Fall.",
     kKids},
    {"Wissen macht Spaß", {"Warum regnet es?", "Wie fliegt ein Flugzeug?"}, "", kKids},
    {"Klassenfahrt", {"Ankunft", "Die Nachtwanderung"}, "", kKids},
};
// kChildrenDay reaches this pool once in 240 minutes. Only the programme shown just before is
// barred from a repeat, so the same film can come up in two blocks running.
const TPool kKidsFilms = {
    {"Das Geheimnis der Mühle", {}, "Kinderfilm, D 2018.", kChildren},
    {"Lotta und der Drache", {}, "Animationsfilm, D 2020.", kChildren},
};

// Music.
const TPool kClips = {
    {"Non-Stop Hits", {}, "Musikvideos ohne Pause.", kPop},
    {"Party Mix", {}, "", kPop},
    {"Rock Block", {}, "", kPop},
    {"Dance Floor", {}, "", kPop},
    {"Schlager-Karussell", {}, "", kFolk},
};
const TPool kCharts = {
    {"Die Top 40", {}, "Die Hits der Woche.", kPop},
    {"Hit-Countdown", {}, "", kPop},
};
const TPool kConcerts = {
    {"Live im Studio", {"Die Nachtfalter", "Lena Stern & Band"}, "", kPop},
    {"Konzert am Abend", {"Klavierkonzert in d-Moll", "Sinfonie Nr. 4"}, "", kClassical},
    {"Jazz Nights", {}, "", kJazz},
};

// Films and series.
const TPool kFilms = {
    {"Nachtzug nach Triest", {}, "Thriller, D 2019.", kThriller},
    {"Das Haus am Fluss", {}, "Drama, D 2017.", kFilm},
    {"The Last Lighthouse", {}, "Abenteuer, GB 2015.", kAdventure},
    {"Sternenstaub", {}, "Science-Fiction, USA 2021.", kSciFi},
    {"Drei Hochzeiten und ein Umzug", {}, "Komödie, D 2016.", kComedy},
    {"Sommer in Lissabon", {}, "Romanze, D 2018.", kRomance},
    {"Der Weg nach Westen", {}, "Western, USA 1962.", kAdventure},
    {"Cold Harbour", {}, "Krimi, GB 2014.", kThriller},
    {"Die Erbin", {}, "Historiendrama, A 2012.", kHistorical},
};
// Episodes are drawn afresh for each showing, with no memory of earlier ones: "Ebbe" may come
// before "Falsche Spur", or twice in a day.
const TPool kSeries = {
    {"Revier Nord", {"Falsche Spur", "Der dritte Mann", "Ebbe"}, "Krimiserie.", kThriller},
    {"Station 7", {"Nachtdienst", "Zweite Chance"}, "Krankenhausserie.", kSoap},
    {"Die Anwältin", {"Das Testament", "Im Zweifel"}, "", kFilm},
    {"Deep Signal", {"Pilot", "The Long Silence"}, "Sci-Fi-Serie.", kSciFi},
    {"Familie Berger", {"Der Umzug", "Oma kommt"}, "Comedyserie.", kComedy},
};

// Documentaries.
const TPool kNatureDocs = {
    {"Wildes Skandinavien", {"Die Wälder", "Die Küsten"}, "", kNature},
    {"Planet der Insekten", {}, "", kNature},
    {"Tiere der Nacht", {"Eulen", "Fledermäuse"}, "", kNature},
};
const TPool kScienceDocs = {
    {"Wie funktioniert das?", {"Die Wärmepumpe", "Der Tunnelbau"}, "", kTechnology},
    {"Megabauten", {"Die längste Brücke", "Ein Hafen im Meer"}, "", kTechnology},
    {"Der Körper", {"Das Herz", "Schlaf"}, "", kMedicine},
};
const TPool kHistoryDocs = {
    {"Geheimnisse der Geschichte", {"Die Hanse", "Das Römerlager am Rhein"}, "", kSocial},
    {"Reise durch Patagonien", {}, "", kExpeditions},
    {"Expedition Arktis", {"Aufbruch", "Im Packeis"}, "", kExpeditions},
};
const TPool kFeatureDocs = {
    {"Der lange Weg", {}, "Dokumentarfilm: zu Fuß über die Alpen.", kEducation},
    {"Stadt aus Glas", {}, "Dokumentarfilm über eine Großstadt bei Nacht.", kEducation},
};

// General channels.
const TPool kMorning = {
    {"Guten Morgen", {}, "Nachrichten, Wetter und Gäste.", kShow},
    {"Frühstücksfernsehen", {}, "", kShow},
};
const TPool kQuizShows = {
    {"Wer weiß es?", {}, "Quizshow.", kQuiz},
    {"Das große Raten", {}, "", kQuiz},
    {"Glückstreffer", {}, "", kQuiz},
};
const TPool kSoaps = {
    {"Lindenhof", {"Folge 2103", "Folge 2104", "Folge 2105"}, "Daily Soap.", kSoap},
    {"Wege des Lebens", {"Folge 512", "Folge 513"}, "", kSoap},
};
const TPool kMagazines = {
    {"Hier und heute", {}, "Regionalmagazin.", kNewsMagazine},
    {"Küchenzeit", {}, "Kochen mit Gästen.", kCooking},
    {"Garten & Co.", {}, "", kGardening},
    {"Menschen am Abend", {}, "", kShow},
};
const TPool kTalkShows = {
    {"Nachtcafé am Donnerstag", {}, "Talkshow.", kTalkShow},
    {"Late Talk", {}, "", kTalkShow},
};
// The three films here are also in kFilms, as separate entries. The check against showing a
// programme twice in a row compares addresses and would not see such copies as the same film;
// kGeneralDay keeps the two pools apart with a soap before this slot and a series after it.
const TPool kPrimeTime = {
    {"Die große Samstagsshow", {}, "Musik, Spiele, Gäste.", kVariety},
    {"Nachtzug nach Triest", {}, "Thriller, D 2019.", kThriller},
    {"Das Haus am Fluss", {}, "Drama, D 2017.", kFilm},
    {"Sommer in Lissabon", {}, "Romanze, D 2018.", kRomance},
};

// Shopping, religion, the night.
const TPool kShoppingShows = {
    {"Schmuckstunde", {}, "", kShopping},    {"Küchenhelfer live", {}, "", kShopping},
    {"Beauty am Morgen", {}, "", kShopping}, {"Mode & Stil", {}, "", kShopping},
    {"Technik-Tipps", {}, "", kShopping},
};
const TPool kServices = {
    {"Gottesdienst", {}, "", kReligion},
    {"Glaube im Gespräch", {}, "", kReligion},
};
const TPool kWordOfTheDay = {
    {"Wort zum Tag", {}, "", kReligion},
    {"Lobpreis", {}, "Geistliche Musik.", kClassical},
};
// Two entries are the least a pool can have without repeating itself: when the draw hits the
// programme just shown, the next one is taken, modulo the pool's size. An empty pool would make
// the draw divide by zero.
const TPool kNightShows = {
    {"Late Night Live", {}, "Call-in-Show.", kShow},
    {"Nachtschwärmer", {}, "", kShow},
};

// Strings `times` copies of the block together; the copied slots still point at the same pools.
// The guide maker draws its starting point modulo a fifth of the day's minutes, so a plan must not
// be empty and `times` must be at least 1.
std::vector<TSlot> Repeat(int times, const std::vector<TSlot>& slots) {
  std::vector<TSlot> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), slots.begin(), slots.end());
  return out;
}

// The block lasts 15 + 45 + 15 + 45 = 120 minutes, and 12 of them make 1440, a full day. The other
// plans add up to 1440 too; with another total a plan would no longer come round at the same hour
// each day.
const std::vector<TSlot> kNewsDay =
    Repeat(12, {{&kHeadlines, 15}, {&kNewsReport, 45}, {&kHeadlines, 15}, {&kNewsTalk, 45}});
// Live slots alternate with magazines and news, also where the plan wraps round, so two live
// programmes never touch.
const std::vector<TSlot> kSportDay = {
    {&kSportNews, 30},      {&kSportLive, 120}, {&kSportMagazines, 60}, {&kSportLive, 150},
    {&kSportNews, 30},      {&kSportLive, 120}, {&kSportMagazines, 30}, {&kSportLive, 150},
    {&kSportNews, 30},      {&kSportLive, 120}, {&kSportMagazines, 60}, {&kSportLive, 180},
    {&kSportMagazines, 60}, {&kSportLive, 120}, {&kSportNews, 30},      {&kSportLive, 150},
};
const std::vector<TSlot> kChildrenDay = Repeat(6, {{&kPreschoolShows, 20},
                                                   {&kPreschoolShows, 20},
                                                   {&kCartoons, 25},
                                                   {&kCartoons, 25},
                                                   {&kKidsSeries, 30},
                                                   {&kCartoons, 25},
                                                   {&kCartoons, 25},
                                                   {&kKidsFilms, 70}});
// Slot lengths are multiples of five minutes, here and in the other plans. As the starting point
// is drawn on a five-minute step, programmes start on five-minute steps counted from --from.
const std::vector<TSlot> kMusicDay = {
    {&kClips, 60},  {&kCharts, 60}, {&kClips, 120},   {&kConcerts, 90}, {&kClips, 60},
    {&kClips, 60},  {&kClips, 120}, {&kConcerts, 90}, {&kClips, 180},   {&kClips, 120},
    {&kCharts, 60}, {&kClips, 120}, {&kConcerts, 90}, {&kClips, 60},    {&kClips, 150},
};
// The plan is circular: its last slot is a series and so are its first four, which makes a run of
// five where one day meets the next.
const std::vector<TSlot> kFilmsDay = {
    {&kSeries, 45}, {&kSeries, 45}, {&kSeries, 45}, {&kSeries, 45}, {&kFilms, 90},  {&kSeries, 45},
    {&kSeries, 45}, {&kFilms, 105}, {&kSeries, 45}, {&kFilms, 120}, {&kSeries, 45}, {&kSeries, 45},
    {&kFilms, 90},  {&kFilms, 105}, {&kSeries, 45}, {&kSeries, 45}, {&kSeries, 45}, {&kFilms, 90},
    {&kFilms, 120}, {&kSeries, 45}, {&kFilms, 90},  {&kSeries, 45},
};
const std::vector<TSlot> kDocumentariesDay = Repeat(2, {{&kNatureDocs, 45},
                                                        {&kScienceDocs, 45},
                                                        {&kHistoryDocs, 45},
                                                        {&kNatureDocs, 45},
                                                        {&kScienceDocs, 60},
                                                        {&kHistoryDocs, 45},
                                                        {&kNatureDocs, 45},
                                                        {&kFeatureDocs, 90},
                                                        {&kScienceDocs, 45},
                                                        {&kHistoryDocs, 45},
                                                        {&kNatureDocs, 60},
                                                        {&kHistoryDocs, 45},
                                                        {&kScienceDocs, 45},
                                                        {&kHistoryDocs, 60}});
// No slot is tied to a clock time, as the guide maker enters the plan at a drawn point. With 200
// minutes drawn, it skips the 180 of kMorning and the 15 of kHeadlines, and the first series
// begins 5 minutes before the guide's first minute.
const std::vector<TSlot> kGeneralDay = {
    {&kMorning, 180},  {&kHeadlines, 15}, {&kSeries, 45},     {&kSeries, 45},
    {&kQuizShows, 60}, {&kMagazines, 30}, {&kHeadlines, 15},  {&kSoaps, 30},
    {&kTalkShows, 60}, {&kSeries, 45},    {&kQuizShows, 45},  {&kHeadlines, 15},
    {&kMagazines, 45}, {&kHeadlines, 15}, {&kQuizShows, 30},  {&kSoaps, 30},
    {&kPrimeTime, 90}, {&kSeries, 45},    {&kHeadlines, 30},  {&kTalkShows, 75},
    {&kFilms, 105},    {&kHeadlines, 15}, {&kSeries, 45},     {&kNewsReport, 45},
    {&kFilms, 90},     {&kSeries, 45},    {&kNatureDocs, 45}, {&kHistoryDocs, 45},
    {&kMagazines, 30}, {&kHeadlines, 30},
};
const std::vector<TSlot> kShoppingDay =
    Repeat(6, {{&kShoppingShows, 60}, {&kShoppingShows, 60}, {&kShoppingShows, 120}});
// Blocks begin and end with a service, so two of them meet at each join. Both pools have two
// entries, so of two adjacent slots on one pool the second shows the entry that the first did not.
const std::vector<TSlot> kReligionDay =
    Repeat(8, {{&kServices, 60}, {&kWordOfTheDay, 30}, {&kWordOfTheDay, 30}, {&kServices, 60}});
// On a pool of two, the shows simply alternate; the draw decides only which comes first.
const std::vector<TSlot> kNightDay = Repeat(12, {{&kNightShows, 120}});

// Name patterns by kind.
const std::vector<std::pair<TKind, std::vector<std::string_view>>> kNamePatterns = {
    {TKind::Children,
     {"kika", "nick", "disney", "junior", "toggo", "cartoon", "boomerang", "kinder", "kids",
      "super rtl"}},
    {TKind::Sport,
     {"sport", "eurosport", "bundesliga", "eishockey", "golf", "bein", "equipe", "motorvision"}},
    {TKind::Music,
     {"music", "musik", "mtv", "vh1", "viva", "deluxe", "jukebox", "classica", "goldstar"}},
    {TKind::Shopping,
     {"qvc", "hse", "shop", "1-2-3", "juwelo", "channel21", "sonnenklar", "mediaspar", "pearl",
      "beauty"}},
    {TKind::Night,
     {"sex", "erotik", "erotic", "babe", "bunny", "lust", "girls", "dream", "traumfrauen", "heiss",
      "eros", "blue movie", "beate", "fundorado", "damenwahl", "maennersache", "gayboys",
      "date line", "fotohandy"}},
    {TKind::Religion,
     {"bibel", "god", "ewtn", "k-tv", "sophia", "gospel", "tbn", "sonlife", "neue zeit"}},
    {TKind::Documentaries,
     {"doku", "docu", "discovery", "history", "geschichte", "natgeo", "nat geo", "national geo",
      "dmax", "tlc", "spiegel", "arte", "3sat", "alpha", "zdfinfo", "insight", "servus", "a&e",
      "kabel eins doku"}},
    {TKind::Films,
     {"cinema",    "film",     "movie",   "kino",   "mgm",      "tnt",     "syfy",   "13th street",
      "universal", "fox",      "crime",   "krimi",  "romance",  "passion", "tele 5", "kabel eins",
      "sky 1",     "atlantic", "select",  "heimat", "emotions", "anixe",   "pro7",   "prosieben",
      "sixx",      "zee",      "flimmit", "sky 3d", "comedy",   "nitro"}},
    {TKind::News,
     {"news",    "info", "n24",       "i24",          "tagesschau", "n-tv",      "welt",
      "phoenix", "cnbc", "bloomberg", "al jazeera",   "france 24",  "bbc world", "dw",
      "cctv",    "nhk",  "arirang",   "russia today", "trt",        "fox news",  "sky news"}},
};
// Categories that tell the kind where the name does not ("Sport Feeds", "Film HDTV").
const std::vector<std::pair<TKind, std::vector<std::string_view>>> kCategoryPatterns = {
    {TKind::Sport, {"sport", "bundesliga", "eurosport"}},
    {TKind::Night, {"blue movie"}},
    {TKind::Films, {"film", "movie", "select"}},
    {TKind::Music, {"music"}},
};

// Works byte by byte. The cast is needed because std::tolower is undefined for negative values,
// which the UTF-8 bytes of "ä" give where char is signed. In the default C locale only A to Z
// change, so patterns have to be in lower case to match.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The kind of the longest pattern found in `text` (the first kind's on a tie): "fox news"
// outweighs "fox", "cinema" outweighs the "24" of "Sky Cinema +24".
bool Matches(const std::vector<std::pair<TKind, std::vector<std::string_view>>>& patterns,
             const std::string& text, TKind& kind) {
  // Starting from 0 and asking for a longer word means that an empty pattern cannot match; `kind`
  // keeps the caller's value when nothing is found.
  std::size_t longest = 0;
  // Goes through all the words, as a later one may be longer: "ZDFinfo" contains "zdfinfo" (7,
  // Documentaries) and "info" (4, News) and becomes Documentaries. "Arte Info" ties at 4 each and
  // goes to Documentaries, listed before News. Words also match inside other words, so a short new
  // pattern can catch unrelated names.
  for (const auto& [k, words] : patterns)
    for (const std::string_view word : words)
      if (word.size() > longest && text.find(word) != std::string::npos) {
        longest = word.size();
        kind = k;
      }
  return longest > 0;
}

}  // namespace

// A hit in the name settles the kind, however short; the category counts only without one. "Das
// Erste HD" in "Public HDTV FTA" matches neither list and stays General.
TKind KindOf(std::string_view name, std::string_view category) {
  TKind kind = TKind::General;
  if (Matches(kNamePatterns, Lower(name), kind)) return kind;
  // The result can be ignored, since `kind` is still General when no pattern fits. For "Blue
  // Movie", "blue movie" (10) outweighs "movie" (5) and gives Night.
  Matches(kCategoryPatterns, Lower(category), kind);
  return kind;
}

const std::vector<TSlot>& DayPlan(TKind kind) {
  switch (kind) {
    case TKind::News:
      return kNewsDay;
    case TKind::Sport:
      return kSportDay;
    case TKind::Children:
      return kChildrenDay;
    case TKind::Music:
      return kMusicDay;
    case TKind::Films:
      return kFilmsDay;
    case TKind::Documentaries:
      return kDocumentariesDay;
    case TKind::Shopping:
      return kShoppingDay;
    case TKind::Religion:
      return kReligionDay;
    case TKind::Night:
      return kNightDay;
    // Leads to the general plan below, which also serves a value outside the enumerators. Without
    // a default label, compilers can warn when a new kind has no case here.
    case TKind::General:
      break;
  }
  return kGeneralDay;
}

}  // namespace zentrano::demoguide
