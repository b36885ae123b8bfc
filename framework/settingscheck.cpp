#include "framework/settingscheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>

namespace SettingsCheck {

namespace {

// The most entries a key's or macro's list is read with.
constexpr qint64 KeyListMost = 1000;

QMutex notedLock;
QStringList notedKeys;

bool isWholeType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The stored value as an integer; false for anything else (text, a fraction, a list, empty).
bool wholeOf(const QVariant &stored, qint64 *out)
{
    const int type = stored.typeId();
    if (type == QMetaType::ULongLong) {
        const qulonglong u = stored.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        *out = qint64(u);
        return true;
    }
    if (isWholeType(type)) {
        *out = stored.toLongLong();
        return true;
    }
    if (type != QMetaType::QString && type != QMetaType::QByteArray)
        return false;
    bool ok = false;
    *out = stored.toString().trimmed().toLongLong(&ok);
    return ok;
}

bool truthOf(const QVariant &stored, bool *out)
{
    if (stored.typeId() == QMetaType::Bool) {
        *out = stored.toBool();
        return true;
    }
    qint64 n = 0;
    if (wholeOf(stored, &n)) {
        *out = n != 0;
        return n == 0 || n == 1;
    }
    if (stored.typeId() != QMetaType::QString)
        return false;
    const QString t = stored.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        *out = true;
    else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        *out = false;
    else
        return false;
    return true;
}

QRegularExpression patternOf(const QString &key)
{
    QString p = QRegularExpression::escape(key);
    p.replace(QLatin1String("\\#"), QLatin1String("\\d+"));
    return QRegularExpression(QRegularExpression::anchoredPattern(p));
}

// The value as the rule's type, for writing back.
QVariant typed(const Rule &rule, const QVariant &v)
{
    switch (rule.kind) {
    case Kind::Whole: {
        qint64 n = 0;
        wholeOf(v, &n);
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    case Kind::Truth: {
        bool b = false;
        truthOf(v, &b);
        return b;
    }
    case Kind::Text:
        break;
    }
    return v;
}

} // namespace

Rule whole(const QString &key, qint64 least, qint64 most, qint64 fallback)
{
    return Rule{key, Kind::Whole, least, most, QVariant(fallback)};
}

Rule truth(const QString &key, bool fallback)
{
    return Rule{key, Kind::Truth, 0, 1, QVariant(fallback)};
}

Rule text(const QString &key)
{
    return Rule{key, Kind::Text, 0, 0, QVariant(QString())};
}

QList<Rule> profileRules()
{
    const QString g = QStringLiteral("Profile#/");
    return {
        text(g + QStringLiteral("name")),
        text(g + QStringLiteral("matchAP#")),
        text(g + QStringLiteral("hotkey")),
        truth(g + QStringLiteral("key#_notifier0"), false),
        text(g + QStringLiteral("key#_notifier1")),
        whole(g + QStringLiteral("key#_notifier2"), 0, 255, 0),
        truth(g + QStringLiteral("key#_notifier3"), false),
        truth(g + QStringLiteral("key#_notifier4"), false),
        text(g + QStringLiteral("key#_notifier5")),
        whole(g + QStringLiteral("key#_notifier6"), 0, 255, 0),
        whole(g + QStringLiteral("key#count"), 0, KeyListMost, 0),
        text(g + QStringLiteral("key#_#")),
        whole(g + QStringLiteral("macro#count"), 0, KeyListMost, 0),
        text(g + QStringLiteral("macro#_#")),
    };
}

QList<Rule> mouseProfileRules(int pollingFallback, qint64 dpiMost)
{
    const QString g = QStringLiteral("Profile#/");
    return {
        whole(g + QStringLiteral("cursorSpeed"), 1, 10, 5),
        truth(g + QStringLiteral("acceleration"), false),
        whole(g + QStringLiteral("doubleClickSpeed"), 1, 10, 5),
        whole(g + QStringLiteral("verticalScrollLines"), 0, 20, 2),
        whole(g + QStringLiteral("pollingRate"), 0, 3, pollingFallback),
        whole(g + QStringLiteral("liftOffSetting"), 0, 9, 5),
        truth(g + QStringLiteral("liftOffSettingEnalbed"), false),
        whole(g + QStringLiteral("straightPathCorrection"), 0, 9, 0),
        truth(g + QStringLiteral("IsUsingCustomizedColor"), false),
        whole(g + QStringLiteral("dpi#"), 0, dpiMost, 0),
        whole(g + QStringLiteral("lastMacroId"), 0, 255, 0),
    };
}

QList<Rule> windowRules()
{
    QList<Rule> rules{
        whole(QStringLiteral("Paths/measurementScaleCurrentIndex"), 0, 1, 0),
        whole(QStringLiteral("MuscleMemory/KeyMode"), 0, 1, 0),
        truth(QStringLiteral("DesignateKey/Key#"), false),
        text(QStringLiteral("Paths/fbSoundFileEditPath")),
    };
    // The file panes' folders, each checked where it is used.
    for (const char *pane : {"fbKAMacro", "fbKAMacro1", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile",
                             "fbTSTimer"})
        rules.append(text(QStringLiteral("Paths/") + QLatin1String(pane)));
    return rules;
}

QList<Rule> pendingRecordingRules(const QString &group)
{
    return {
        text(group + QStringLiteral("/keys")),
        whole(group + QStringLiteral("/profile"), -1, 255, -1),
        whole(group + QStringLiteral("/keptKey"), -1, 255, -1),
    };
}

const Rule *ruleFor(const QList<Rule> &rules, const QString &key)
{
    for (const Rule &rule : rules) {
        if (rule.key.contains(QLatin1Char('#')) ? patternOf(rule.key).match(key).hasMatch() : rule.key == key)
            return &rule;
    }
    return nullptr;
}

bool fits(const Rule &rule, const QVariant &stored)
{
    switch (rule.kind) {
    case Kind::Whole: {
        qint64 n = 0;
        return wholeOf(stored, &n) && n >= rule.least && n <= rule.most;
    }
    case Kind::Truth: {
        bool b = false;
        return truthOf(stored, &b);
    }
    case Kind::Text:
        return true;
    }
    return false;
}

QStringList check(QSettings &settings, const QList<Rule> &rules, const Held &held)
{
    // Compiled once per check: a device file has some thousand keys, so the literal ends of a
    // pattern sort out most keys before its expression is run.
    struct Pattern
    {
        QRegularExpression expression;
        QString head;
        QString tail;
        const Rule *rule;
    };
    QList<Pattern> patterns;
    for (const Rule &rule : rules) {
        const qsizetype first = rule.key.indexOf(QLatin1Char('#'));
        const qsizetype last = rule.key.lastIndexOf(QLatin1Char('#'));
        patterns.append({patternOf(rule.key), first < 0 ? rule.key : rule.key.left(first),
                         first < 0 ? QString() : rule.key.mid(last + 1), &rule});
    }
    QStringList setBack;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        const Rule *rule = nullptr;
        for (const Pattern &p : std::as_const(patterns)) {
            if (key.startsWith(p.head) && key.endsWith(p.tail) && p.expression.match(key).hasMatch()) {
                rule = p.rule;
                break;
            }
        }
        if (!rule)
            continue;
        const QVariant stored = settings.value(key);
        if (fits(*rule, stored))
            continue;
        const QVariant device = held ? held(key) : QVariant();
        const QVariant right = device.isValid() && fits(*rule, device) ? device : rule->fallback;
        settings.setValue(key, typed(*rule, right));
        setBack.append(key);
    }
    if (setBack.isEmpty())
        return setBack;
    settings.sync();
    const QString file = QFileInfo(settings.fileName()).fileName();
    {
        const QMutexLocker lock(&notedLock);
        for (const QString &key : std::as_const(setBack)) {
            const QString entry = file + QStringLiteral(": ") + key;
            if (!notedKeys.contains(entry))
                notedKeys.append(entry);
        }
    }
    emit Notes::instance()->noted();
    return setBack;
}

QStringList takeNoted()
{
    const QMutexLocker lock(&notedLock);
    return std::exchange(notedKeys, QStringList());
}

QString sentence(const QStringList &noted)
{
    return QCoreApplication::translate("SettingsCheck",
                                       "Some settings held values the program cannot use and were set back: %1.")
        .arg(noted.join(QStringLiteral("; ")));
}

Notes *Notes::instance()
{
    static Notes *const notes = [] {
        auto *n = new Notes;
        // Made by whichever thread checks first; its signal is for the GUI thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            n->moveToThread(app->thread());
        return n;
    }();
    return notes;
}

} // namespace SettingsCheck
