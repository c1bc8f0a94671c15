/*
 * Stores, deletes and shows a student's row in [Students], together with the fixed lists and the
 * photo search that go with it. A save or a delete runs in one transaction; an added or deleted
 * student also gets an audit line inside that transaction, so the two are committed together. The
 * showing half turns stored or typed text into what is shown: older ethnicity names become entries
 * of the current list, dates take one form, and a photo is looked for first at its stored path,
 * then under a name built from the photo settings. Those functions write nothing to the database.
 */
#include "students/record/student_record.h"

#include "platform/shell/shell.h"
#include "platform/text/length.h"
#include "store/basCV.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

namespace students {

// ================================================================ fixed lists

const QStringList& ethnicities()
{
    // default_ethnicity and shown_ethnicity return "NZ European/Pakeha", "Other Pacific Peoples",
    // "Other Asian" and "Other Ethnicity" as literals, so a change to the spelling of one of these
    // has to be made there too, or the translated value no longer matches an entry here.
    static const QStringList list{
        QStringLiteral("NZ European/Pakeha"),
        QStringLiteral("Maori"),
        QStringLiteral("Samoan"),
        QStringLiteral("Cook Island Maori"),
        QStringLiteral("Tongan"),
        QStringLiteral("Niuean"),
        QStringLiteral("Tokelauan"),
        QStringLiteral("Fijian"),
        QStringLiteral("Other Pacific Peoples"),
        QStringLiteral("Sri Lankan"),
        QStringLiteral("Indian"),
        QStringLiteral("Chinese"),
        QStringLiteral("Japanese"),
        QStringLiteral("Korean"),
        QStringLiteral("Other Asian"),
        QStringLiteral("Filipino"),
        QStringLiteral("Cambodian"),
        QStringLiteral("Vietnamese"),
        QStringLiteral("Other Southeast Asian"),
        QStringLiteral("British/Irish"),
        QStringLiteral("Dutch"),
        QStringLiteral("Greek"),
        QStringLiteral("Polish"),
        QStringLiteral("South Slav"),
        QStringLiteral("Italian"),
        QStringLiteral("German"),
        QStringLiteral("Australian"),
        QStringLiteral("Other European"),
        QStringLiteral("Middle Eastern"),
        QStringLiteral("Latin American"),
        QStringLiteral("African"),
        QStringLiteral("Other Ethnicity"),
        QStringLiteral("Not Stated"),
    };
    return list;
}

// One text rather than a list: each entry, the last included, ends with "|", so splitting on "|"
// gives an empty piece after "Invalid". Commas occur inside entries and cannot serve as
// separators.
const QString& iwi_text()
{
    // The compiler joins these adjacent literals into one string, so a new line needs its own "|"
    // at the end; without it the entry runs into the one below.
    static const QString text = QString::fromUtf8(
        "Not stated|"
        "Unknown|"
        "Aotea|"
        "Hapu affiliated to more than one Iwi|"
        "Hauraki (Coromandel) Region, not further defined|"
        "Hauraki / Pare Hauraki|"
        "Horouta|"
        "Kati Mamoe|"
        "Kurahaupo|"
        "Mahuru|"
        "Mamari|"
        "Manawatu/Horowhenua/Te Whanganui-a-Tara(Manawatu/Horowhenua/Wellington)Region, nfd|"
        "Mataatua|"
        "Moriori|"
        "Muaupoko|"
        "Muriwhenua|"
        "Nga Rauru|"
        "Nga Ruahine|"
        "Ngai Tahu / Kai Tahu|"
        "Ngai Tai (Hauraki)|"
        "Ngai Tai (Tauranga Moana/Mataatua)|"
        "Ngai Tai, area unspecified|"
        "Ngai Takoto|"
        "Ngai Tamanuhiri|"
        "Ngaiterangi|"
        "Ngapuhi|"
        "Ngapuhi ki Whaingaroa-Ngati Kahu ki Whaingaroa|"
        "Ngati Apa (Rangitikei)|"
        "Ngati Apa ki Te Ra To|"
        "Ngati Apa, area unspecified|"
        "Ngati Awa|"
        "Ngati Hako|"
        "Ngati Haua (Taumarunui)|"
        "Ngati Haua (Waikato)|"
        "Ngati Haua, region unspecified|"
        "Ngati Hauiti|"
        "Ngati Hei|"
        "Ngati Kahu|"
        "Ngati Kahungunu ki Heretaunga|"
        "Ngati Kahungunu ki Tamakinui a Rua|"
        "Ngati Kahungunu ki Tamatea|"
        "Ngati Kahungunu ki Te Wairoa|"
        "Ngati Kahungunu ki Te Whanganui-a-Orotu|"
        "Ngati Kahungunu ki Wairarapa|"
        "Ngati Kahungunu, region unspecified|"
        "Ngati Kauwhata [new in 2011, to align with NZ Stats]|"
        "Ngati Koata|"
        "Ngati Kuia|"
        "Ngati Kuri|"
        "Ngati Manawa|"
        "Ngati Maniapoto|"
        "Ngati Maru (Hauraki)|"
        "Ngati Maru (Taranaki)|"
        "Ngati Maru, region unspecified|"
        "Ngati Mutunga (Taranaki)|"
        "Ngati Mutunga (Wharekauri/Chatham Islands)|"
        "Ngati Mutunga, region unspecified|"
        "Ngati Pahauwera|"
        "Ngati Paoa|"
        "Ngati Pikiao (Te Arawa)|"
        "Ngati Porou|"
        "Ngati Porou ki Harataunga ki Mataora|"
        "Ngati Pukenga|"
        "Ngati Pukenga ki Waiau|"
        "Ngati Rahiri Tumutumu|"
        "Ngati Rakaipaaka|"
        "Ngati Ranginui|"
        "Ngati Rangiteaorere (Te Arawa)|"
        "Ngati Rangitihi (Te Arawa)|"
        "Ngati Rangiwewehi (Te Arawa)|"
        "Ngati Rarua|"
        "Ngati Raukawa (Horowhenua/Manawatu)|"
        "Ngati Raukawa (Waikato)|"
        "Ngati Raukawa, region unspecified|"
        "Ngati Ruanui|"
        "Ngati Tahu-Ngati Whaoa (Te Arawa)|"
        "Ngati Tama (Taranaki)|"
        "Ngati Tama (Te Waipounamu/South Island)|"
        "Ngati Tama ki Te Upoko o Te Ika (Te Whanganui-a-Tara/Wellington)|"
        "Ngati Tama, region unspecified|"
        "Ngati Tamatera|"
        "Ngati Tara Tokanui|"
        "Ngati Toa, region unspecified|"
        "Ngati Toarangatira (Te Waipounamu/South Island)|"
        "Ngati Toarangatira (Te Whanganui-a-Tara/Wellington)|"
        "Ngati Tuwharetoa|"
        "Ngati Wai|"
        "Ngati Whakaue (Te Arawa)|"
        "Ngati Whanaunga|"
        "Ngati Whare|"
        "Ngati Whatua|"
        "Ngatokimatawhaorua|"
        "Nukutere|"
        "Pakakohi|"
        "Patukirikiri|"
        "Rangitane (Manawatu)|"
        "Rangitane (Te Matau-a-Maui/Hawke's Bay/Wairarapa)|"
        "Rangitane (Te Waipounamu/South Island)|"
        "Rangitane, region unspecified|"
        "Rongomaiwahine (Te Mahia)|"
        "Rongowhakaata|"
        "Tainui|"
        "Takitimu|"
        "Tangahoe|"
        "Tapuika (Te Arawa)|"
        "Taranaki|"
        "Taranaki (Taranaki) Region, not further defined|"
        "Tarawhai (Te Arawa)|"
        "Tauranga Moana|"
        "Tauranga Moana/Mataatua (Bay of Plenty) Region, not further defined|"
        "Te Aitanga-a-Mahaki|"
        "Te Arawa|"
        "Te Arawa/Taupo (Rotorua/Taupo) Region, not further defined|"
        "Te Ati Haunui-a-Paparangi|"
        "Te Atiawa (Taranaki)|"
        "Te Atiawa (Te Waipounamu/South Island)|"
        "Te Atiawa (Te Whanganui-a-Tara/Wellington)|"
        "Te Atiawa ki Whakarongotai|"
        "Te Atiawa, region unspecified|"
        "Te Aupouri|"
        "Te Kawerau|"
        "Te Matau-a-Maui/Wairarapa (Hawke's Bay/Wairarapa) Region, not further defined|"
        "Te Rarawa|"
        "Te Roroa|"
        "Te Tai Rawhiti (East Coast) Region, not further defined|"
        "Te Tai Tokerau/Tamaki-makaurau (Northland/Auckland) Region, not further defined|"
        "Te Tauihu o Te Waka a Maui|"
        "Te Uri-o-Hau|"
        "Te Waipounamu/Wharekauri (South Island/Chatham Islands) Region, nfd|"
        "Te Whanau-a-Apanui|"
        "Tokomaru|"
        "Tuhoe|"
        "Tuhourangi (Te Arawa)|"
        "Turanganui a Kiwa|"
        "Uenuku-Kopako (Te Arawa)|"
        "Waikato|"
        "Waikato/Te Rohe Potae (Waikato/King Country) Region, not further defined|"
        "Waitaha (Te Arawa)|"
        "Waitaha (Te Waipounamu/South Island)|"
        "Waitaha, region unspecified|"
        "Whakatohea|"
        "Whanganui/Rangitikei (Wanganui/Rangitikei) Region, not further defined|"
        "Don't know|"
        "Refused to answer|"
        "Response unidentified|"
        "Response out of scope|"
        "Invalid|");
    return text;
}

const QStringList& licences()
{
    static const QStringList list{QStringLiteral("None"), QStringLiteral("Restricted"), QStringLiteral("Full"),
                                  QStringLiteral("Learner")};
    return list;
}

const QStringList& forms_captions()
{
    // An entry is told apart by its position and not by its text, since one caption stands at both
    // index 6 and index 8.
    static const QStringList list{
        QStringLiteral("Corvale Student Contract signed"),
        QStringLiteral("Corvale Placement Agreement signed"),
        QStringLiteral("Corvale Agreement signed"),
        QStringLiteral("Corvale Medical Declaration signed"),
        QStringLiteral("Corvale Work Place Learning Opportunity Parent/Legal Guardian Consent signed"),
        QStringLiteral("Corvale Programme Parent/Caregiver Permission and Agreement form signed"),
        QStringLiteral("Corvale Learning Plan"),
        QStringLiteral("Student Detail Form"),
        QStringLiteral("Corvale Learning Plan"),
        QStringLiteral("Corvale Student Enrolment (TEC) signed"),
        QStringLiteral("Corvale Student Amendment (TEC) signed"),
        QStringLiteral("Corvale Student Withdrawal (TEC) signed"),
        QStringLiteral("Corvale Unit results (TEC) signed"),
    };
    return list;
}

// ================================================================ the row

QString cut(const QString& text, int n) { return text::left(text.trimmed(), n).trimmed(); }

// One character for each box, in array order: with the first and third ticked the result is
// "101000000000". read_forms_flags reads the same positions back, so the order of the array must
// stay as it is for rows already stored.
QString forms_flags(const std::array<bool, 12>& ticked)
{
    QString s;
    for (bool t : ticked)
        s += t ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

std::array<bool, 12> read_forms_flags(const QString& stored)
{
    // The twenty zeros make the text long enough for at(i) whatever was stored, even nothing. A
    // stored "101" reads as the first and third ticked and the other nine not; characters past the
    // twelfth are ignored.
    const QString s = stored + QString(20, QLatin1Char('0'));
    std::array<bool, 12> out{};
    // Only "1" counts as ticked; a blank or any other character reads as not ticked.
    for (int i = 0; i < 12; ++i)
        out[size_t(i)] = s.at(i) == QLatin1Char('1');
    return out;
}

// Each name is trimmed and held to 50 before they are joined, so a very long family name cannot
// crowd out the first names. The comma stays even when the first names are empty.
QString audit_student(const QString& familyName, const QString& firstNames)
{
    return cut(familyName, 50) + QStringLiteral(", ") + cut(firstNames, 50);
}

// ================================================================ writing

namespace {

// A text column's width in a table as the file defines it; 0 when the
// column is not text (no limit).
int text_width(db::Database& d, const QString& table, const QString& column)
{
    for (const db::Column& c : d.columns(table))
        if (db::compare_nocase(c.name, column) == 0)
            return c.type == db::Type::Text ? c.size : 0;
    // A column the table does not have also gives 0, so its text is then left uncut by fitted.
    return 0;
}

QString fitted(const QString& text, int width) { return width > 0 ? text::left(text, width) : text; }

}  // namespace

// A key below 1 means a new student; any other key names the row to edit. On Added, key becomes
// the new row's number; on Duplicate or an exception it keeps the value it came with. An edit is
// not tested for duplicates and writes no audit line here.
SaveResult store_student(db::Database& d, std::int64_t& key, const StudentFields& f, const QString& logon)
{
    const bool isNew = key < 1;
    // Opened before the duplicate test, so that the test, the row and its audit line all belong to
    // the same transaction. Each path that should keep its changes has to reach tx.commit().
    db::Transaction tx(d);
    std::unique_ptr<db::Recordset> rs;
    if (isNew) {
        // The typed names and date of birth, as typed; another copy of the
        // program cannot add the same student between the test and the row.
        auto dup = d.openRecordset(QStringLiteral("Select [ID] from [Students] where [Family name] = ? and "
                                                  "[First names] = ? and [DOB] = ?"),
                                   {f.typedFamilyName, f.typedFirstNames, f.typedDob});
        if (!dup->eof())
            return SaveResult::Duplicate;
        // The condition is never true: the recordset comes back without rows and serves only to
        // give addNew the table's columns.
        rs = d.openRecordset(QStringLiteral("Select * from [Students] where 1 = 2"));
        rs->addNew();
    } else {
        rs = d.openRecordset(QStringLiteral("Select * from [Students] where [Id] = ?"), {key});
        // The row may have gone since the caller read it, for example deleted by another copy of
        // the program. The save then fails here, before edit(), rather than adding the student
        // again.
        if (rs->eof())
            throw db::Error(db::errNoCurrentRecord, QStringLiteral("No current record."));
        rs->edit();
    }
    // Values are set by position in the table's column order, so f.value and f.keep must follow
    // that order. Column 0 is left out and is never set here.
    for (int c = 1; c < kStudentColumns; ++c) {
        // Column 23 is written only when writeDoctor is set, for a new row as well as an edited
        // one. The keep marks count only for an edit, because a new row has no earlier value to
        // leave in place.
        if ((c == 23 && !f.writeDoctor) || (!isNew && f.keep[size_t(c)]))
            continue;
        rs->set(c, f.value[size_t(c)]);
    }
    rs->update();
    // Taken after update(), when the new row exists, and before close(), while the recordset can
    // still be asked for it.
    const std::int64_t stored = isNew ? std::int64_t(rs->lastModified()) : key;
    rs->close();
    // The audit line takes the names from columns 1 and 2 as they were stored, not the typed names
    // used in the duplicate test.
    if (isNew)
        save_to_audit(d, logon, QStringLiteral("Added"),
                      audit_student(f.value[1].text(), f.value[2].text()));
    tx.commit();
    // Set only after the commit, so the caller never holds the number of a row that was not kept.
    key = stored;
    return isNew ? SaveResult::Added : SaveResult::Edited;
}

// Removes the student and the rows of the five other tables that carry the student's number, all
// or none. The result tells whether the [Students] row itself was there; the other tables are
// cleared even when it was not.
bool delete_student(db::Database& d, std::int64_t key, const QString& auditText, const QString& logon)
{
    static const char* const tables[] = {"Students", "Placements", "Student course units", "Student courses",
                                         "Student course others", "Placement units"};
    db::Transaction tx(d);
    bool removed = false;
    for (const char* t : tables) {
        // [Students] is searched by its own "Id", the other tables by "Student Id". Table and
        // column names cannot be bound as parameters, so they are put into the statement from the
        // fixed list above, while the key is bound.
        const bool student = QLatin1String(t) == QLatin1String("Students");
        const QString column = student ? QStringLiteral("Id") : QStringLiteral("Student Id");
        const auto rows = d.execute(QStringLiteral("Delete from [%1] where [%2] = ?").arg(QLatin1String(t), column), {key});
        // Only the count from [Students] decides the result; rows removed from the later tables
        // must not overwrite it.
        if (student)
            removed = rows > 0;
    }
    // A student another copy of the program deleted first has its audit
    // line from that copy.
    if (removed)
        save_to_audit(d, logon, QStringLiteral("Deleted"), auditText);
    tx.commit();
    return removed;
}

// Opens no transaction of its own. store_student and delete_student call it before their commit,
// so that the line is kept only if the change is.
void save_to_audit(db::Database& d, const QString& logon, const QString& sAction, const QString& sStudent)
{
    const QString table = QStringLiteral("Audit Trail");
    auto rs = d.openRecordset(QStringLiteral("Select * from [Audit Trail] where 1 = 2"));
    rs->addNew();
    // Read once for both columns, so that a line written around midnight cannot pair one day's
    // date with the next day's time.
    const QDateTime now = QDateTime::currentDateTime();
    rs->set(1, now.date().toString(QStringLiteral("dd/MM/yyyy")));
    rs->set(2, now.time().toString(QStringLiteral("HH:mm:ss")));
    // The widths come from the table's own definition, so a text longer than its column is
    // shortened to fit instead of relying on a number written here.
    rs->set(3, fitted(logon, text_width(d, table, QStringLiteral("User"))));
    rs->set(4, fitted(sAction, text_width(d, table, QStringLiteral("Action"))));
    rs->set(5, fitted(sStudent, text_width(d, table, QStringLiteral("Student"))));
    rs->update();
    rs->close();
}

// ================================================================ showing

int shown_gender(const QString& storedGender)
{
    // Gives 0 for M, 1 for F and -1 for anything else, so a caller must allow for no choice at
    // all.
    const QChar first = basCV::gender_letter(storedGender);
    return first == QLatin1Char('M') ? 0 : first == QLatin1Char('F') ? 1 : -1;
}

QString shown_ethnicity(const QString& stored)
{
    // Handled here and not in default_ethnicity, which returns "NZ European" unchanged. Everything
    // else follows the rules for the default setting, so a stored "Asian" shows as "Other Asian".
    if (stored == QLatin1String("NZ European"))
        return QStringLiteral("NZ European/Pakeha");
    return default_ethnicity(stored);
}

QString default_ethnicity(const QString& setting)
{
    if (setting == QLatin1String("European"))
        return QStringLiteral("NZ European/Pakeha");
    if (setting == QLatin1String("Pasifika") || setting == QLatin1String("Polynesian"))
        return QStringLiteral("Other Pacific Peoples");
    if (setting == QLatin1String("Asian"))
        return QStringLiteral("Other Asian");
    if (setting == QLatin1String("Other"))
        return QStringLiteral("Other Ethnicity");
    // Comparisons are exact, case included. Current names pass through unchanged, and so does a
    // text that is in no list.
    return setting;
}

std::int64_t doctor_number(const QString& stored) { return basCV::key_begun(stored); }

// Builds the file name a picformat setting describes, or an empty name when the setting matches no
// known format. Only the name is made; find_photo adds the folder and looks for the file.
QString photo_name(const QString& picformat, const QString& localId, const QString& nsn, const QString& firstNames,
                   const QString& familyName, const QString& preferred)
{
    struct Fixed {
        const char* format;
        const char* prefix;
        bool nsid;
        const char* ext;
    };
    // The whole setting is compared, example and double blanks included, so these texts must stay
    // exactly as they are stored. With the fifth format and a localId of 34567, the prefix "PC",
    // the number and ".jpg" give "PC34567.jpg".
    static const Fixed fixed[] = {
        {"Local School ID.jpg  eg  '34567.jpg'", "", false, ".jpg"},
        {"Local School ID.bmp  eg  '34567.bmp'", "", false, ".bmp"},
        {"NSID.jpg  eg  '135798642.jpg'", "", true, ".jpg"},
        {"NSID.bmp  eg  '135798642.bmp'", "", true, ".bmp"},
        {"PCLocal School ID.jpg  eg  'PC34567.jpg'", "PC", false, ".jpg"},
        {"PCLocal School ID.bmp  eg  'PC34567.bmp'", "PC", false, ".bmp"},
        {"PCNSID.jpg  eg  'PC135798642.jpg'", "PC", true, ".jpg"},
        {"PCNSID.bmp  eg  'PC135798642.bmp'", "PC", true, ".bmp"},
    };
    QString name;
    for (const Fixed& x : fixed)
        if (picformat == QLatin1String(x.format))
            name = QLatin1String(x.prefix) + (x.nsid ? nsn : localId) + QLatin1String(x.ext);
    if (name.isEmpty()) {
        // The name patterns: which name comes first, whether each is in
        // lower case, whether a blank stands between, and the ending.
        static const char* const patterns[] = {"Firstname Surname",     "firstname surname",
                                               "FirstnameSurname",      "firstnamesurname",
                                               "Preferredname Surname", "preferredname surname",
                                               "PreferrednameSurname",  "preferrednamesurname"};
        for (const char* p : patterns) {
            const QString pattern = QLatin1String(p);
            QString ext;
            // The ending is matched together with the whole pattern, and case matters, so
            // "Firstname Surname.jpg" and "firstname surname.jpg" select different patterns. The
            // form ending in "(apostrophes removed)" names no extension and means ".jpg".
            if (picformat == pattern + QLatin1String(".jpg") || picformat == pattern + QLatin1String("(apostrophes removed)"))
                ext = QStringLiteral(".jpg");
            else if (picformat == pattern + QLatin1String(".bmp"))
                ext = QStringLiteral(".bmp");
            else
                continue;
            const bool lower = pattern.at(0).isLower();
            QString first = pattern.startsWith(QLatin1String("Preferred"), Qt::CaseInsensitive) ? preferred : firstNames;
            QString family = familyName;
            if (lower) {
                first = first.toLower();
                family = family.toLower();
            }
            // The pattern's own spelling decides the blank. "firstname surname.jpg" for Mary
            // O'Brien gives "mary o'brien.jpg" here, and "mary obrien.jpg" once the apostrophe is
            // taken out below.
            name = first + (pattern.contains(QLatin1Char(' ')) ? QStringLiteral(" ") : QString()) + family + ext;
            break;
        }
    }
    // Applies to every format, not only the one that mentions it, so a photo file must be named
    // without apostrophes to be found by name.
    name.remove(QLatin1Char('\''));
    return name;
}

// Gives the path of an existing file as shell::find_file returns it, or an empty text. A blank
// path, one with "*" or "?", one ending in a separator and one that leads to a folder all give
// empty.
QString existing_file(const QString& path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return {};
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    QString p = path;
    // Runs of either slash become a single "/", so "photos\\12.jpg" and "photos/12.jpg" both split
    // into the folder "photos" and the name "12.jpg".
    p.replace(separators, QStringLiteral("/"));
    const int slash = int(p.lastIndexOf(QLatin1Char('/')));
    const QString name = p.mid(slash + 1);
    if (name.isEmpty())
        return {};
    // A bare name is looked for in the current folder, and a file directly under the root keeps
    // "/" as its folder, since cutting at position 0 would leave it empty.
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : p.left(slash);
    const QString found = shell::find_file(folder, name);
    return QFileInfo(found).isFile() ? found : QString();
}

PhotoFound find_photo(const QString& storedPath, const std::function<PhotoSettings()>& settings, const QString& localId,
                      const QString& nsn, const QString& firstNames, const QString& familyName, const QString& preferred)
{
    // A stored path that still leads to a file wins, and the settings are then not asked for at
    // all; they come through a function so that they are fetched only when needed.
    if (QString stored = existing_file(storedPath); !stored.isEmpty())
        return {stored, false};
    const PhotoSettings s = settings();
    if (s.picdir.isEmpty() || s.picformat.isEmpty())
        return {};
    const QString name = photo_name(s.picformat, localId, nsn, firstNames, familyName, preferred);
    if (name.isEmpty())
        return {};
    const QString file = existing_file(s.picdir + QLatin1Char('\\') + name);
    // The second value is true only for a photo found through the settings, which lets the caller
    // tell it from one at the stored path. A folder setting that already ends in a separator does
    // no harm, because existing_file merges the two.
    return {file, !file.isEmpty()};
}

// Gives an empty text when no valid date can be read, so the result alone does not tell an empty
// cell from a mistyped one; typed_date_readable makes that distinction. A date read as 5 March
// 2012 comes back as "05/03/2012".
QString tidy_date(const QString& typed)
{
    // Worked on as a copy, because nodots changes the text it is given.
    QString s = typed;
    basCV::nodots(s);
    const QDate d = basCV::read_date(s);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool typed_date_readable(const QString& typed)
{
    // A blank entry is accepted, since a date may be left out; anything else has to give a date
    // through tidy_date, so the test and the tidying cannot disagree.
    return typed.trimmed().isEmpty() || !tidy_date(typed).isEmpty();
}

QString mail_subject(const QString& schoolName)
{
    QString s = schoolName;
    // Only apostrophes are taken out: "St Mary's School" becomes "St Marys School".
    s.remove(QLatin1Char('\''));
    return s;
}

}  // namespace students
