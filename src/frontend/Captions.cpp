/*
 * Holds the caption table and the lookups that turn a key and a language into text. A language
 * travels as a position in kLanguages: LanguageIndex turns a name into that position, and the same
 * position then picks a column of a table row or an entry of kNativeNames, so all three lists must
 * keep one order. The one-argument Caption asks the localisation service for the current language
 * and hands its index to the two-argument Caption, which finds the row through FindRow. Failed
 * lookups return something usable: the key for a missing row, the English text for a language out
 * of range.
 */
#include "frontend/Captions.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <set>

namespace game
{

namespace
{

// Entry i names the language of kLanguages[i], written in that language: index 3 is "German" there
// and "Deutsch" here. The compiler checks only that there are not too many entries; one left out
// would compile as an empty name at the end, and two swapped would label the wrong language.
// Adding a language therefore means extending kLanguages, this list and every row of the table
// below at the same position.
constexpr std::array<std::string_view, kLanguageCount> kNativeNames = {"English", "Español", "Français",
                                                                       "Deutsch", "Русский", "Ελληνικά"};

// key | English | Spanish | French | German | Russian | Greek
constexpr CaptionRow kCaptions[] = {
    {"menu.play", {"Play", "Jugar", "Jouer", "Spielen", "Играть", "Παίξε"}},
    {"menu.rate", {"Rate Us", "Valóranos", "Notez-nous", "Bewerten", "Оценить", "Βαθμολόγησε"}},
    {"menu.more", {"More Games", "Más juegos", "Plus de jeux", "Mehr Spiele", "Другие игры", "Περισσότερα"}},
    {"menu.privacy",
     {"Privacy", "Privacidad", "Confidentialité", "Datenschutz", "Конфиденциальность", "Απόρρητο"}},
    {"menu.language", {"Language", "Idioma", "Langue", "Sprache", "Язык", "Γλώσσα"}},
    {"menu.daily",
     {"Daily Reward", "Premio diario", "Récompense du jour", "Tagesbonus", "Награда дня", "Ημερήσιο δώρο"}},
    {"daily.title",
     {"Daily Rewards", "Premios diarios", "Récompenses du jour", "Tagesbelohnungen", "Ежедневные награды",
      "Ημερήσια δώρα"}},
    {"daily.day", {"Day", "Día", "Jour", "Tag", "День", "Ημέρα"}},
    {"daily.claim", {"Claim", "Recoger", "Récupérer", "Abholen", "Забрать", "Παραλαβή"}},
    {"daily.toClaim", {"to claim", "por recoger", "à récupérer", "abzuholen", "к получению", "για παραλαβή"}},
    {"daily.none",
     {"No rewards today", "Hoy no hay premios", "Pas de récompense aujourd'hui", "Heute keine Belohnung",
      "Сегодня наград нет", "Σήμερα δεν υπάρχουν δώρα"}},
    {"daily.tomorrow",
     {"Come back tomorrow", "Vuelve mañana", "Revenez demain", "Komm morgen wieder", "Возвращайтесь завтра",
      "Έλα ξανά αύριο"}},
    {"daily.double", {"Double it", "Duplicar", "Doubler", "Verdoppeln", "Удвоить", "Διπλασίασε"}},
    {"privacy.title",
     {"Privacy Policy", "Política de privacidad", "Politique de confidentialité", "Datenschutzerklärung",
      "Политика конфиденциальности", "Πολιτική απορρήτου"}},
    {"privacy.body",
     {"We use your device's data to show ads and to improve the game.",
      "Usamos los datos de tu dispositivo para mostrar anuncios y mejorar el juego.",
      "Nous utilisons les données de votre appareil pour afficher des publicités et améliorer le jeu.",
      "Wir nutzen die Daten deines Geräts, um Werbung zu zeigen und das Spiel zu verbessern.",
      "Мы используем данные устройства, чтобы показывать рекламу и улучшать игру.",
      "Χρησιμοποιούμε τα δεδομένα της συσκευής σου για διαφημίσεις και για να βελτιώνουμε το παιχνίδι."}},
    {"privacy.read",
     {"Read Policy", "Leer política", "Lire la politique", "Erklärung lesen", "Читать", "Ανάγνωση"}},
    {"privacy.consent",
     {"We use your device's data to show ads and to improve the game.\nPlease read our privacy policy, then "
      "tap Accept to continue.",
      "Usamos los datos de tu dispositivo para mostrar anuncios y mejorar el juego.\nLee nuestra política de "
      "privacidad y pulsa Aceptar para continuar.",
      "Nous utilisons les données de votre appareil pour afficher des publicités et améliorer le jeu.\nLisez "
      "notre politique de confidentialité, puis touchez Accepter pour continuer.",
      "Wir nutzen die Daten deines Geräts, um Werbung zu zeigen und das Spiel zu verbessern.\nLies unsere "
      "Datenschutzerklärung und tippe dann auf Akzeptieren.",
      "Мы используем данные устройства, чтобы показывать рекламу и улучшать игру.\nПрочитайте политику "
      "конфиденциальности и нажмите «Принять», чтобы продолжить.",
      "Χρησιμοποιούμε τα δεδομένα της συσκευής σου για διαφημίσεις και για να βελτιώνουμε το "
      "παιχνίδι.\nΔιάβασε την πολιτική απορρήτου και πάτησε Αποδοχή για να συνεχίσεις."}},
    {"privacy.accept", {"Accept", "Aceptar", "Accepter", "Akzeptieren", "Принять", "Αποδοχή"}},
    {"language.title",
     {"Choose Language", "Elige idioma", "Choisir la langue", "Sprache wählen", "Выберите язык",
      "Επιλογή γλώσσας"}},
    {"common.close", {"Close", "Cerrar", "Fermer", "Schließen", "Закрыть", "Κλείσιμο"}},
    {"common.yes", {"Yes", "Sí", "Oui", "Ja", "Да", "Ναι"}},
    {"common.no", {"No", "No", "Non", "Nein", "Нет", "Όχι"}},
    {"common.ok", {"OK", "Vale", "OK", "OK", "ОК", "Εντάξει"}},
    {"common.back", {"Back", "Atrás", "Retour", "Zurück", "Назад", "Πίσω"}},
    {"bar.freecash", {"Free Cash", "Dinero gratis", "Argent gratuit", "Gratis-Geld", "Бесплатно", "Δωρεάν"}},
    {"bar.settings", {"Settings", "Ajustes", "Réglages", "Optionen", "Настройки", "Ρυθμίσεις"}},
    {"exit.title",
     {"Quit the game?", "¿Salir del juego?", "Quitter le jeu ?", "Spiel beenden?", "Выйти из игры?",
      "Έξοδος από το παιχνίδι;"}},
    {"settings.title", {"Settings", "Ajustes", "Réglages", "Einstellungen", "Настройки", "Ρυθμίσεις"}},
    {"settings.graphics", {"Graphics", "Gráficos", "Graphismes", "Grafik", "Графика", "Γραφικά"}},
    {"settings.sound", {"Sound", "Sonido", "Son", "Ton", "Звук", "Ήχος"}},
    {"settings.music", {"Music", "Música", "Musique", "Musik", "Музыка", "Μουσική"}},
    {"settings.on", {"On", "Activado", "Activé", "An", "Вкл", "Ενεργό"}},
    {"settings.off", {"Off", "Desactivado", "Désactivé", "Aus", "Выкл", "Ανενεργό"}},
    {"settings.save", {"Save", "Guardar", "Enregistrer", "Speichern", "Сохранить", "Αποθήκευση"}},
    {"settings.cancel", {"Cancel", "Cancelar", "Annuler", "Abbrechen", "Отмена", "Άκυρο"}},
    {"freecash.title",
     {"Free Cash", "Dinero gratis", "Argent gratuit", "Gratis-Geld", "Бесплатные деньги", "Δωρεάν χρήματα"}},
    {"freecash.body",
     {"Watch a video to earn 100 cash.", "Mira un vídeo y gana 100.", "Regardez une vidéo pour gagner 100.",
      "Sieh ein Video und erhalte 100.", "Посмотрите видео и получите 100.",
      "Δες ένα βίντεο και κέρδισε 100."}},
    {"freecash.watch", {"Watch", "Ver", "Regarder", "Ansehen", "Смотреть", "Προβολή"}},
    {"garage.title", {"Garage", "Garaje", "Garage", "Garage", "Гараж", "Γκαράζ"}},
    {"garage.speed", {"Speed", "Velocidad", "Vitesse", "Tempo", "Скорость", "Ταχύτητα"}},
    {"garage.acceleration",
     {"Acceleration", "Aceleración", "Accélération", "Beschleunigung", "Разгон", "Επιτάχυνση"}},
    {"garage.handling", {"Handling", "Manejo", "Maniabilité", "Handling", "Управление", "Χειρισμός"}},
    {"garage.grip", {"Grip", "Agarre", "Adhérence", "Grip", "Сцепление", "Πρόσφυση"}},
    {"garage.buy", {"Buy", "Comprar", "Acheter", "Kaufen", "Купить", "Αγορά"}},
    {"garage.select", {"Select", "Elegir", "Choisir", "Wählen", "Выбрать", "Επιλογή"}},
    {"garage.buyQuestion",
     {"Buy this bike?", "¿Comprar esta moto?", "Acheter cette moto ?", "Dieses Motorrad kaufen?",
      "Купить этот мотоцикл?", "Αγορά αυτής της μηχανής;"}},
    {"garage.noCash",
     {"Not enough cash for this bike.", "No tienes dinero suficiente para esta moto.",
      "Pas assez d'argent pour cette moto.", "Nicht genug Geld für dieses Motorrad.",
      "Недостаточно денег для этого мотоцикла.", "Δεν έχεις αρκετά χρήματα για αυτή τη μηχανή."}},
    {"levels.title",
     {"Choose a Level", "Elige un nivel", "Choisissez un niveau", "Level wählen", "Выберите уровень",
      "Επίλεξε πίστα"}},
    {"levels.play", {"Play", "Jugar", "Jouer", "Spielen", "Играть", "Παίξε"}},
    {"levels.locked",
     {"This level is locked. Finish the levels before it first.",
      "Este nivel está bloqueado. Completa antes los anteriores.",
      "Ce niveau est verrouillé. Terminez d'abord les précédents.",
      "Dieses Level ist gesperrt. Schaffe zuerst die vorigen.",
      "Этот уровень закрыт. Сначала пройдите предыдущие.",
      "Η πίστα είναι κλειδωμένη. Τελείωσε πρώτα τις προηγούμενες."}},
    {"loading.title",
     {"Loading...", "Cargando...", "Chargement...", "Laden...", "Загрузка...", "Φόρτωση..."}},
    {"loading.continue", {"Continue", "Continuar", "Continuer", "Weiter", "Продолжить", "Συνέχεια"}},
    {"loading.cancel", {"Cancel", "Cancelar", "Annuler", "Abbrechen", "Отмена", "Άκυρο"}},
    {"hud.nitro", {"NITRO", "NITRO", "NITRO", "NITRO", "НИТРО", "NITRO"}},
    {"hud.gear", {"GEAR", "MARCHA", "VITESSE", "GANG", "ПЕРЕДАЧА", "ΣΧΕΣΗ"}},
    {"hud.rpm", {"x1000 rpm", "x1000 rpm", "x1000 tr/min", "x1000 U/min", "x1000 об/мин", "x1000 σ.α.λ."}},
    {"pause.title", {"PAUSED", "PAUSA", "PAUSE", "PAUSE", "ПАУЗА", "ΠΑΥΣΗ"}},
    {"pause.resume", {"Resume", "Continuar", "Reprendre", "Weiter", "Продолжить", "Συνέχεια"}},
    {"pause.restart", {"Restart", "Reiniciar", "Recommencer", "Neu starten", "Заново", "Από την αρχή"}},
    {"pause.home", {"Garage", "Garaje", "Garage", "Garage", "Гараж", "Γκαράζ"}},
    {"leave.title",
     {"Leave the level?", "¿Salir del nivel?", "Quitter le niveau ?", "Level verlassen?", "Покинуть уровень?",
      "Έξοδος από την πίστα;"}},
    {"leave.body",
     {"Your progress in this ride will be lost.", "Perderás el progreso de esta carrera.",
      "La progression de cette course sera perdue.", "Der Fortschritt dieser Fahrt geht verloren.",
      "Прогресс этой поездки будет потерян.", "Η πρόοδος αυτής της διαδρομής θα χαθεί."}},
    {"leave.yes", {"Leave", "Salir", "Quitter", "Verlassen", "Выйти", "Έξοδος"}},
    {"leave.no", {"Stay", "Quedarse", "Rester", "Bleiben", "Остаться", "Μένω"}},
    {"tutorial.title",
     {"How to ride", "Cómo conducir", "Comment piloter", "So fährst du", "Как ездить", "Πώς οδηγείς"}},
    {"tutorial.throttle",
     {"Hold to accelerate", "Mantén para acelerar", "Maintenez pour accélérer", "Halten zum Beschleunigen",
      "Удерживайте для разгона", "Κράτα για επιτάχυνση"}},
    {"tutorial.brake",
     {"Hold to brake and reverse", "Mantén para frenar y dar marcha atrás",
      "Maintenez pour freiner et reculer", "Halten zum Bremsen und Rückwärtsfahren",
      "Удерживайте для торможения и заднего хода", "Κράτα για φρένο και όπισθεν"}},
    {"tutorial.steer",
     {"Lean left and right", "Inclínate a izquierda y derecha", "Penchez à gauche et à droite",
      "Nach links und rechts lehnen", "Наклоняйтесь влево и вправо", "Γείρε αριστερά και δεξιά"}},
    {"tutorial.nitro",
     {"Nitro boost", "Turbo nitro", "Boost nitro", "Nitro-Boost", "Нитро-ускорение", "Ώθηση νίτρο"}},
    {"tutorial.goal",
     {"Reach the green marker before the time runs out!",
      "¡Llega al marcador verde antes de que se acabe el tiempo!",
      "Atteignez le repère vert avant la fin du temps !",
      "Erreiche die grüne Markierung, bevor die Zeit abläuft!",
      "Доберитесь до зелёной метки, пока не вышло время!",
      "Φτάσε στο πράσινο σημάδι πριν τελειώσει ο χρόνος!"}},
    {"tutorial.start", {"Let's ride", "¡A rodar!", "C'est parti", "Los geht's", "Поехали", "Πάμε"}},
    {"tutorial.hint",
     {"Follow the marker to the parking bay", "Sigue el marcador hasta el aparcamiento",
      "Suivez le repère jusqu'à la place de parking", "Folge der Markierung zum Parkplatz",
      "Следуйте за меткой до парковки", "Ακολούθησε το σημάδι ως τη θέση στάθμευσης"}},
    {"level.loading",
     {"Loading...", "Cargando...", "Chargement...", "Laden...", "Загрузка...", "Φόρτωση..."}},
    {"results.completed",
     {"LEVEL COMPLETE", "NIVEL COMPLETADO", "NIVEAU TERMINÉ", "LEVEL GESCHAFFT", "УРОВЕНЬ ПРОЙДЕН",
      "ΠΙΣΤΑ ΟΛΟΚΛΗΡΩΘΗΚΕ"}},
    {"results.failed",
     {"LEVEL FAILED", "NIVEL FALLIDO", "NIVEAU ÉCHOUÉ", "LEVEL VERLOREN", "УРОВЕНЬ ПРОВАЛЕН", "ΑΠΟΤΥΧΙΑ"}},
    {"results.level", {"LEVEL", "NIVEL", "NIVEAU", "LEVEL", "УРОВЕНЬ", "ΠΙΣΤΑ"}},
    {"results.reward", {"Reward", "Premio", "Récompense", "Belohnung", "Награда", "Ανταμοιβή"}},
    {"results.balance", {"Balance", "Saldo", "Solde", "Guthaben", "Баланс", "Υπόλοιπο"}},
    {"results.next", {"Next", "Siguiente", "Suivant", "Weiter", "Далее", "Επόμενη"}},
    {"results.restart", {"Retry", "Reintentar", "Réessayer", "Nochmal", "Ещё раз", "Ξανά"}},
    {"results.menu", {"Menu", "Menú", "Menu", "Menü", "Меню", "Μενού"}},
    {"results.rate", {"Rate", "Valorar", "Noter", "Bewerten", "Оценить", "Βαθμολόγησε"}},
    {"rate.title",
     {"Enjoying the ride? Rate us!", "¿Te gusta? ¡Valóranos!", "Vous aimez ? Notez-nous !",
      "Gefällt dir die Fahrt? Bewerte uns!", "Нравится? Оцените нас!", "Σου αρέσει; Βαθμολόγησέ μας!"}},
    {"rate.thanks", {"Thanks!", "¡Gracias!", "Merci !", "Danke!", "Спасибо!", "Ευχαριστούμε!"}},
};

// Finds a row by scanning the table from the top and comparing whole keys, case included, so
// "menu.play" matches and "Menu.Play" does not. The rows need no sorting and can be grouped by
// screen. Keys have to be unique: with two equal keys the scan stops at the upper one and the
// lower row's texts are never returned by Caption. The pointer refers to the constant table, so it
// stays valid for the whole run.
const CaptionRow* FindRow(std::string_view key)
{
    // Iterating by reference matters here, because the address of the row is returned; a by-value
    // loop variable would leave the caller with a pointer to a dead copy.
    for (const CaptionRow& row : kCaptions)
    {
        if (row.key == key) return &row;
    }
    // Null is the sign for an unknown key, and the caller has to test it before it reads the row.
    return nullptr;
}

} // namespace

// Gives read access to every row, in table order, without copying. The span takes its length from
// the array, so a new row is included with no count to update. Both the rows and the literals they
// view have static storage, which lets a caller keep the span or any text from it. Walking it
// shows duplicate keys too, which a lookup through FindRow would hide.
std::span<const CaptionRow> CaptionTable()
{
    return kCaptions;
}

std::string_view NativeLanguageName(size_t language)
{
    // The bound check comes before the indexing, as std::array does not check its subscript. With
    // six languages, 5 gives "Ελληνικά" and 6 gives an empty view. A -1 from LanguageIndex that
    // was cast to size_t becomes the largest value of the type, so it fails the same check and
    // also gives an empty view.
    return language < kNativeNames.size() ? kNativeNames[language] : std::string_view();
}

// Matches the English name used in kLanguages exactly, case included: "German" gives 3, while
// "german" and the native "Deutsch" both give -1. The result is signed to leave room for that -1,
// so callers must test it before they use it as an array index or cast it to size_t.
int LanguageIndex(std::string_view language)
{
    auto found = std::find(kLanguages.begin(), kLanguages.end(), language);
    // The distance from the start of the array is the index: for "French" the iterator stands two
    // places after begin, giving 2. The end test has to come first, since the distance from begin
    // to end would be 6, one past the last valid index.
    return found == kLanguages.end() ? -1 : static_cast<int>(found - kLanguages.begin());
}

// Does the lookup for an explicit language index, without asking the localisation service, and
// serves as the last step of the one-argument overload as well. It returns an owned string in each
// case, so the result does not depend on how long the caller's key lives.
std::string Caption(std::string_view key, size_t language)
{
    const CaptionRow* row = FindRow(key);
    if (row == nullptr)
    {
        // The set lives as long as the program and is shared by all calls, whatever their
        // language, so an unknown key asked for in Spanish and later in Greek is logged once. It
        // stores strings and not views, because the characters behind a caller's key may be gone
        // by the next call.
        static std::set<std::string, std::less<>> warned;
        // insert reports in second whether the key was new, which makes the test and the recording
        // one step. Without it, a screen that asks for its captions each frame would write the
        // same warning each frame.
        if (warned.insert(std::string(key)).second)
            eng::Log::Warning("Captions: no caption '" + std::string(key) + "'; the key is shown");
        // Showing the key keeps the label from being blank and tells whoever sees the screen which
        // row to add.
        return std::string(key);
    }
    // An index out of range falls back to column 0, English: for "garage.buy", 2 gives "Acheter"
    // and 9 gives "Buy". Only the index is checked, not the text, so a row written with fewer than
    // six strings would give an empty caption for its last languages instead of the English one.
    return std::string(row->text[language < kLanguageCount ? language : 0]);
}

// Reads the current language anew on each call and caches nothing. After a language change the
// next call returns the new text, but a string fetched earlier stays as it was, so a label already
// on screen has to ask again and be set again.
std::string Caption(std::string_view key)
{
    // The service works with names and the table with positions, so the name is translated here;
    // "Russian" becomes 4, the fifth column of each row.
    const int language =
        LanguageIndex(eng::Runtime::Current().Service<eng::Localization>().currentLanguage());
    // A language that is not shipped arrives as -1 and is turned into 0 before the cast, so the
    // unsigned parameter receives a real column. With "Italian" current, "common.yes" gives "Yes".
    return Caption(key, language < 0 ? 0 : static_cast<size_t>(language));
}

} // namespace game
