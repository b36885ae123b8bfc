#include "devices/quarilrgb/quarilrgbkeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <map>
#include <utility>

namespace QuarilRGBKeys {

namespace {

// Factory key table: the usage of each position (type-0 keys), 0 for none; a few positions
// hold other definitions (below).
constexpr uchar DefaultUsages[TableEntries] = {
    0xE0, 0xE1, 0x39, 0x2B, 0x35, 0x29, 0x00, 0x1D, 0x04, 0x14, 0x1E, 0x64, 0xE2, 0x1B, 0x16, 0x1A, // 0-15
    0x1F, 0x3A, 0x91, 0x06, 0x07, 0x08, 0x20, 0x3B, 0x00, 0x19, 0x09, 0x15, 0x21, 0x3C, 0x2C, 0x05, // 16-31
    0x0A, 0x17, 0x22, 0x3D, 0x00, 0x11, 0x0B, 0x1C, 0x23, 0x3E, 0x00, 0x10, 0x0D, 0x18, 0x24, 0x3F, // 32-47
    0x90, 0x36, 0x0E, 0x0C, 0x25, 0x40, 0xE6, 0x37, 0x0F, 0x12, 0x26, 0x41, 0xE3, 0x38, 0x33, 0x13, // 48-63
    0x27, 0x42, 0x65, 0x00, 0x34, 0x2F, 0x2D, 0x43, 0x00, 0xE5, 0x00, 0x30, 0x2E, 0x44, 0xE4, 0x28, // 64-79
    0x28, 0x31, 0x2A, 0x45, 0x50, 0x00, 0x00, 0x4C, 0x49, 0x46, 0x51, 0x52, 0x00, 0x4D, 0x4A, 0x47, // 80-95
    0x4F, 0x00, 0x00, 0x4E, 0x4B, 0x48, 0x62, 0x59, 0x5C, 0x5F, 0x53, 0x00, 0x00, 0x5A, 0x5D, 0x60, // 96-111
    0x54, 0x00, 0x63, 0x5B, 0x5E, 0x61, 0x55, 0x00, 0x58, 0x00, 0x57, 0x00, 0x56, 0x00, 0x00, 0x00, // 112-127
};

// Built-in pictures, top row (5) first, columns 0..20, three colour bytes per cell.
const char *const Pictures[5][Rows] = {
    {
        "000000000000000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00FF000000FF00FF000000000000000000000000000000000000000000000000",
        "00000000FF0000FF0000FF0000FF0000FF0000FF00000000000000000000000000000000000000000000FFFF00FFFF00FF6600000000000000000000000000",
        "000000000000006699000000000000000000000000000000000000000000000000000000000000000000FFFF00FFFF00FF6600000000FF6600000000000000",
        "000000006699006699006699000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000000000000000000FF00FF000000000000000000000000000000000000000000000000000000006699000000000000FF6600000000000000",
        "000000FF0000000000000000000000FF00FF000000000000000000000000FF0000000000000000000000006699006699006699000000000000000000000000",
    },
    {
        "FF0000000000B64900926D006D920049B70024DB0000FF0000DB2400B74900926D006D920049B70024DB0000FF2400DB4900B7000000000000000000000000",
        "FF0000DB2400B64900926D006D920049B70024DB0000FF0000DB2400B74900926D006D920049B70024DB0000FF2400DB4900B76D009292006DB70049DB0024",
        "FF0000DB2400B64900926D006D920049B70024DB0000FF0000DB2400B74900926D006D920049B70024DB0000FF2400DB4900B76D009292006DB70049000000",
        "FF0000DB2400B64900926D006D920049B70024DB0000FF0000DB2400B74900926D006D920000000024DB0000000000000000006D009292006DB70049DB0024",
        "FF0000DB2400B64900926D006D920049B70024DB0000FF0000DB2400B74900926D0000000049B70000000000002400DB0000006D009292006DB70049000000",
        "FF0000DB2400B6490000000000000049B70000000000000000000000B74900926D006D920000000024DB0000FF2400DB4900B76D0092000000B70049DB0024",
    },
    {
        "FFFFFF000000DBDBDBDBDBDBB7B7B7B7B7B79292929292926D6D6D6D6D6D494949494949242424242424FFFFFFDBDBDBB7B7B7000000000000000000000000",
        "FFFFFFFFFFFFDBDBDBDBDBDBB7B7B7B7B7B79292929292926D6D6D6D6D6D494949494949242424242424FFFFFFDBDBDBB7B7B79292926D6D6D494949242424",
        "FFFFFFFFFFFFDBDBDBDBDBDBB7B7B7B7B7B79292929292926D6D6D6D6D6D494949494949242424242424FFFFFFDBDBDBB7B7B79292926D6D6D494949000000",
        "FFFFFFFFFFFFDBDBDBDBDBDBB7B7B7B7B7B79292929292926D6D6D6D6D6D4949494949490000002424240000000000000000009292926D6D6D494949242424",
        "FFFFFFFFFFFFDBDBDBDBDBDBB7B7B7B7B7B79292929292926D6D6D6D6D6D494949000000242424000000000000DBDBDB0000009292926D6D6D494949000000",
        "FFFFFFFFFFFFDBDBDB000000000000B7B7B70000000000000000006D6D6D494949494949000000242424FFFFFFDBDBDBB7B7B7929292000000494949242424",
    },
    {
        "FF00FF000000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFCCFFFFCCFFFFCCFFFF000000000000000000000000",
        "FFFFC0FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF7FFF0000FF0000FF0000006600006600006600006600",
        "FFFF7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC0FFFFC0FFFFC0FF0000FF0000FF000000FF0000FF0000FF00000000",
        "FFFF7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC0FFFFC0000000FFFFC000000000000000000000FF0000FF0000FF00006600",
        "FFFF7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC0FFFFC0FFFFC0000000FFFF7F00000000000000FFFF00000000FF0000FF0000FF00000000",
        "FFFF7FFFFF7FFFFF7F000000000000FFFFC0000000000000000000FFFF7FFFFF7FFFFF7F000000FFFF7F00FFFF00FFFF00FFFF00FF00000000006600006600",
    },
    {
        "00FF0000000000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00000000000000000000000000",
        "FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF000000FF0000FF0000FF000000FF0000FF0000FF0000FF",
        "FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF000000FF0000FF0000FF000000FF0000FF0000FF000000",
        "FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000000000FF00000000000000000000000000FF0000FF0000FF0000FF",
        "FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000000000FF000000000000000000FF000000000000FF0000FF0000FF000000",
        "FF0000FF0000FF0000000000000000FF0000000000000000000000FF0000FF0000FF0000000000FF000000FF0000FF0000FF000000FF0000000000FF0000FF",
    },
};

QString category(const char *context, const char *word, const char *name)
{
    return QCoreApplication::translate(context, word) + QStringLiteral(": ") + QCoreApplication::translate(context, name);
}

} // namespace

const std::array<uchar, TableEntries * 4> &defaultKeyTable()
{
    static const std::array<uchar, TableEntries * 4> table = [] {
        std::array<uchar, TableEntries * 4> t{};
        for (int k = 0; k < TableEntries; ++k)
            t[size_t(k * 4 + 2)] = DefaultUsages[k];
        t[6 * 4] = 0x02;
        // The volume keys.
        t[107 * 4] = 0x03;
        t[107 * 4 + 2] = 0xEA;
        t[125 * 4] = 0x03;
        t[125 * 4 + 2] = 0xE9;
        return t;
    }();
    return table;
}

quint32 defaultDefinition(int position)
{
    if (position < 0 || position >= TableEntries)
        return 0;
    const uchar *d = defaultKeyTable().data() + position * 4;
    return quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3];
}

const QMap<uchar, QString> &keyNames()
{
    static const QMap<uchar, QString> map = [] {
        QMap<uchar, QString> m;
        for (int i = 0; i < 26; ++i)
            m.insert(uchar(0x04 + i), QString(QChar('A' + i)));
        for (int i = 0; i < 9; ++i)
            m.insert(uchar(0x1E + i), QString::number(i + 1));
        m.insert(0x27, QStringLiteral("0"));
        const std::pair<uchar, const char *> named[] = {
            {0x28, "Enter"}, {0x29, "Esc"}, {0x2A, "BS"}, {0x2B, "Tab"}, {0x2C, "Space"}, {0x2D, "-"}, {0x2E, "="},
            {0x2F, "["}, {0x30, "]"}, {0x31, "\\"}, {0x32, "Europe 1"}, {0x33, ";"}, {0x34, "'"}, {0x35, "`"},
            {0x36, ","}, {0x37, "."}, {0x38, "/"}, {0x39, "CapsLock"}, {0x46, "PrtScn"}, {0x47, "ScrollLock"},
            {0x48, "Break(Pause)"}, {0x49, "Ins"}, {0x4A, "Home"}, {0x4B, "PgUp"}, {0x4C, "Del"}, {0x4D, "End"},
            {0x4E, "PgDown"}, {0x4F, "Right"}, {0x50, "Left"}, {0x51, "Down"}, {0x52, "Up"}, {0x53, "NumLock"},
            {0x54, "/ (Keypad)"}, {0x55, "* (Keypad)"}, {0x56, "- (Keypad)"}, {0x57, "+ (Keypad)"},
            {0x58, "Enter (Keypad)"}, {0x62, "0 (Keypad)"}, {0x63, ". (Keypad)"}, {0x64, "Europe 2"}, {0x65, "App"},
            {0x66, "Keyboard Power"}, {0x67, "=(Keypad)"}, {0xE0, "L-Ctrl"}, {0xE1, "L-Shift"}, {0xE2, "L-Alt"},
            {0xE3, "Win"}, {0xE4, "R-Ctrl"}, {0xE5, "R-Shift"}, {0xE6, "R-Alt"},
        };
        for (const auto &[usage, name] : named)
            m.insert(usage, QLatin1String(name));
        for (int i = 0; i < 12; ++i) {
            m.insert(uchar(0x3A + i), QStringLiteral("F%1").arg(i + 1));
            m.insert(uchar(0x68 + i), QStringLiteral("F%1").arg(i + 13));
        }
        for (int i = 0; i < 9; ++i)
            m.insert(uchar(0x59 + i), QStringLiteral("%1 (Keypad)").arg(i + 1));
        return m;
    }();
    return map;
}

namespace {

QMap<uint, QString> buildKeyFunctionNames(int windowsMajorVersion, const char *context)
{
    const auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
    QMap<uint, QString> m;
    m.insert(0x05000200, tr("Profile Cycle"));
    m.insert(0x05000100, tr("Profile Up"));
    m.insert(0x05000000, tr("Profile Down"));
    for (uint n = 0; n < 10; ++n)
        m.insert(0x05000300 | n, tr("Profile") + QLatin1Char(' ') + QString::number(n + 1));
    m.insert(0x0A1A0100, category(context, "Launch", "Run Application or File"));
    m.insert(0x0A1A0200, category(context, "Launch", "Website"));
    m.insert(0x0A1A0300, category(context, "Launch", "Open Folder"));
    m.insert(0x0A1A00FC, category(context, "Media", "Open Media Player"));
    m.insert(0x0A1A0400, category(context, "Media", "Open Other Player"));
    m.insert(0x0300CD00, category(context, "Media", "Play/Pause"));
    m.insert(0x0300B700, category(context, "Media", "Stop"));
    m.insert(0x0300B600, category(context, "Media", "Previous Track"));
    m.insert(0x0300B500, category(context, "Media", "Next Track"));
    m.insert(0x0300E900, category(context, "Media", "Volume Up"));
    m.insert(0x0300EA00, category(context, "Media", "Volume Down"));
    m.insert(0x0300E200, category(context, "Media", "Mute"));
    m.insert(0x0000E300, category(context, "Win", "Windows Key"));
    m.insert(0x00E30700, category(context, "Win", "Show/Hide Desktop"));
    m.insert(0x03009201, category(context, "Win", "Calculator"));
    m.insert(windowsMajorVersion < 10 ? 0x00E30900 : 0x00E31600, category(context, "Win", "Search"));
    m.insert(0x00E31500, category(context, "Win", "Run"));
    m.insert(0x03009401, category(context, "Win", "My Computer"));
    m.insert(0x01000100, category(context, "Win", "Shut Down"));
    m.insert(0x0A1A00FB, category(context, "Win", "Restart"));
    m.insert(0x01000200, category(context, "Win", "Standby"));
    m.insert(0x0A1A00FE, tr("Blueprint"));
    m.insert(0x0A1A00FF, tr("Call KELM"));
    return m;
}

// Counts the languages seen, a new application's among them; changes are seen only while a
// cache watches for them.
std::atomic<int> languages{0};
std::atomic<bool> watching{false};

// Every keyboard made builds the same names: they are built once a language, and again after
// a translator came or went (the application is told so).
class TranslationCache : public QObject
{
public:
    explicit TranslationCache(QCoreApplication *app) : QObject(app)
    {
        app->installEventFilter(this);
        ++languages;
        watching = true;
    }
    ~TranslationCache() override { watching = false; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange && watched == parent()) {
            names.clear();
            ++languages;
        }
        return false;
    }

    std::map<std::pair<int, QByteArray>, QMap<uint, QString>> names;
};

// Null off the application's thread, where nothing is kept.
TranslationCache *translationCache()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    static QPointer<TranslationCache> cache;
    if (!cache)
        cache = new TranslationCache(app);
    return cache;
}

} // namespace

QMap<uint, QString> keyFunctionNames(int windowsMajorVersion, const char *context)
{
    TranslationCache *cache = translationCache();
    if (!cache)
        return buildKeyFunctionNames(windowsMajorVersion, context);
    const std::pair<int, QByteArray> key{windowsMajorVersion, QByteArray(context)};
    auto found = cache->names.find(key);
    if (found == cache->names.end())
        found = cache->names.emplace(key, buildKeyFunctionNames(windowsMajorVersion, context)).first;
    return found->second;
}

int languageGeneration()
{
    return watching ? languages.load() : -1;
}

const QMap<uchar, uchar> &keyPositionUsages()
{
    static const QMap<uchar, uchar> map = [] {
        QMap<uchar, uchar> m;
        for (int k = 0; k < KeyPositions; ++k) {
            if (DefaultUsages[k] != 0 && defaultKeyTable()[size_t(k * 4)] == 0)
                m.insert(uchar(k), DefaultUsages[k]);
        }
        m.insert(6, 0xE3);
        m.insert(60, 0);
        for (uchar k : {18, 48, 79, 107, 125})
            m.remove(k);
        return m;
    }();
    return map;
}

const QString &keyPositionName(int position)
{
    // By position: looked up for every key a profile summary names.
    static const std::array<QString, TableEntries> names = [] {
        std::array<QString, TableEntries> byPosition;
        for (auto i = keyPositionUsages().cbegin(); i != keyPositionUsages().cend(); ++i) {
            if (i.key() < TableEntries)
                byPosition[i.key()] = keyNames().value(i.value());
        }
        return byPosition;
    }();
    static const QString none;
    return position >= 0 && position < TableEntries ? names[size_t(position)] : none;
}

QString keyboardKeyText(uint code)
{
    const uchar b1 = uchar(code >> 16);
    // By usage, from the name table: looked up for every key named.
    static const std::array<QString, 256> names = [] {
        std::array<QString, 256> byUsage;
        for (auto i = keyNames().cbegin(); i != keyNames().cend(); ++i)
            byUsage[i.key()] = i.value();
        return byUsage;
    }();
    const QString &name = names[uchar(code >> 8)];
    if (b1 == 0)
        return name;
    // Built in one string: every key of a table is named when a profile is shown.
    QString text;
    text.reserve(name.size() + 20);
    const auto word = [&text](QLatin1String w) {
        if (!text.isEmpty())
            text += QLatin1Char('+');
        text += w;
    };
    if (b1 & 0x88)
        word(QLatin1String("Win"));
    if (b1 & 0x11)
        word(QLatin1String("Ctrl"));
    if (b1 & 0x44)
        word(QLatin1String("Alt"));
    if (b1 & 0x22)
        word(QLatin1String("Shift"));
    if (!name.isEmpty()) {
        text += QLatin1Char('+');
        text += name;
    }
    return text;
}

QByteArray defaultPicture(int index)
{
    QByteArray picture(TableEntries * 4, '\0');
    if (index < 0 || index >= 5)
        return picture;
    for (int r = 0; r < Rows; ++r) {
        const QByteArray cells = QByteArray::fromHex(QByteArray(Pictures[index][r]).replace(' ', ""));
        const int row = Rows - 1 - r;
        for (int c = 0; c < Columns && c * 3 + 2 < cells.size(); ++c) {
            const int k = c * Rows + row;
            picture.replace(k * 4 + 1, 3, cells.mid(c * 3, 3));
        }
    }
    return picture;
}

namespace {
constexpr char PictureMagic[] = "DORB";
constexpr int MagicSize = 4;
} // namespace

std::optional<QByteArray> pictureOfFile(const QByteArray &file)
{
    if (!file.startsWith(QByteArray(PictureMagic, MagicSize)))
        return std::nullopt;
    QByteArray picture = file.mid(MagicSize, TableEntries * 4);
    picture.append(QByteArray(TableEntries * 4 - picture.size(), '\0'));
    return picture;
}

QByteArray fileOfPicture(const QByteArray &picture)
{
    QByteArray bytes = picture.left(TableEntries * 4);
    bytes.append(QByteArray(TableEntries * 4 - bytes.size(), '\0'));
    return QByteArray(PictureMagic, MagicSize) + bytes;
}

} // namespace QuarilRGBKeys
