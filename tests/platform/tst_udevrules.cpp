#include "tests/kit/testkit.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>

namespace {

using IdPair = QPair<quint16, quint16>;

struct RuleLine
{
    QList<QPair<QString, QString>> matches; // key, value of "=="
    QList<QPair<QString, QString>> assignments; // key + operator, value
};

// One udev rule line: comma-separated KEY OP "VALUE" terms. Empty when the line does not parse.
std::optional<RuleLine> parseRule(const QString &line)
{
    static const QRegularExpression term(
        QStringLiteral("^\\s*([A-Z_]+(?:\\{[A-Za-z_]+\\})?)\\s*(==|!=|\\+=|-=|:=|=)\\s*\"([^\"]*)\"\\s*$"));
    RuleLine rule;
    const QStringList parts = line.split(QLatin1Char(','));
    for (const QString &part : parts) {
        const QRegularExpressionMatch m = term.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        if (m.captured(2) == QLatin1String("=="))
            rule.matches.append({m.captured(1), m.captured(3)});
        else
            rule.assignments.append({m.captured(1) + m.captured(2), m.captured(3)});
    }
    return rule;
}

QString value(const QList<QPair<QString, QString>> &terms, const QString &key)
{
    for (const auto &t : terms) {
        if (t.first == key)
            return t.second;
    }
    return QString();
}

// The vendor and product ids the rules grant; fails the test on a line that is not one of ours.
QSet<IdPair> grantedIds(const QString &rulesFile)
{
    QFile f(rulesFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "cannot read" << rulesFile;
        return {};
    }
    QSet<IdPair> ids;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::optional<RuleLine> rule = parseRule(line);
        if (!rule) {
            qWarning() << "unparsable rule:" << line;
            return {};
        }
        bool okVendor = false;
        bool okProduct = false;
        const quint16 vendor = value(rule->matches, QStringLiteral("ATTRS{idVendor}")).toUShort(&okVendor, 16);
        const quint16 product = value(rule->matches, QStringLiteral("ATTRS{idProduct}")).toUShort(&okProduct, 16);
        // Nothing broader than one device's hidraw nodes, and nothing but the seat's access.
        if (value(rule->matches, QStringLiteral("SUBSYSTEM")) != QLatin1String("hidraw") || !okVendor ||
            !okProduct || rule->assignments.size() != 1 ||
            rule->assignments.first() != qMakePair(QStringLiteral("TAG+="), QStringLiteral("uaccess"))) {
            qWarning() << "rule is not a per-device access rule:" << line;
            return {};
        }
        ids.insert({vendor, product});
    }
    return ids;
}

QSet<IdPair> tableIds(const QString &devicesIni)
{
    QSettings table(devicesIni, QSettings::IniFormat);
    QSet<IdPair> ids;
    const int total = table.value(QStringLiteral("common/total"), 0).toInt();
    for (int row = 0; row < total; ++row) {
        table.beginGroup(QString::number(row));
        const quint16 vendor = table.value(QStringLiteral("vid")).toString().toUShort(nullptr, 16);
        const quint16 product = table.value(QStringLiteral("pid")).toString().toUShort(nullptr, 16);
        table.endGroup();
        if (vendor || product)
            ids.insert({vendor, product});
    }
    return ids;
}

QStringList missingRules(const QString &devicesIni, const QString &rulesFile)
{
    const QSet<IdPair> granted = grantedIds(rulesFile);
    QStringList missing;
    for (const IdPair &id : tableIds(devicesIni)) {
        if (!granted.contains(id))
            missing << QStringLiteral("%1:%2").arg(id.first, 4, 16, QLatin1Char('0')).arg(id.second, 4, 16, QLatin1Char('0'));
    }
    missing.sort();
    return missing;
}

QString devicesIni()
{
    return sourceFolder() + QStringLiteral("/packs/basic/devices.ini");
}

QString rulesFile()
{
    return sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules");
}

} // namespace

class TestUdevRules : public QObject
{
    Q_OBJECT
private slots:
    void everyDeviceOfTheTableHasARule();
    void aNewRowWithoutRuleIsCaught();
    void ruleLines_data();
    void ruleLines();
};

void TestUdevRules::everyDeviceOfTheTableHasARule()
{
    QVERIFY(tableIds(devicesIni()).size() > 30);
    QVERIFY(!grantedIds(rulesFile()).isEmpty());
    QCOMPARE(missingRules(devicesIni(), rulesFile()), QStringList());
}

void TestUdevRules::aNewRowWithoutRuleIsCaught()
{
    TempProgramFolder folder;
    QFile original(devicesIni());
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray table = original.readAll();
    QVERIFY(folder.write(QStringLiteral("devices.ini"), table));
    {
        QSettings copy(folder.filePath(QStringLiteral("devices.ini")), QSettings::IniFormat);
        const int total = copy.value(QStringLiteral("common/total")).toInt();
        copy.setValue(QStringLiteral("common/total"), total + 1);
        copy.setValue(QStringLiteral("%1/vid").arg(total), QStringLiteral("1B80"));
        copy.setValue(QStringLiteral("%1/pid").arg(total), QStringLiteral("B5F0"));
    }
    QCOMPARE(missingRules(folder.filePath(QStringLiteral("devices.ini")), rulesFile()),
             QStringList{QStringLiteral("1b80:b5f0")});
}

void TestUdevRules::ruleLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("parses");
    QTest::newRow("device rule") << QStringLiteral("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1b80\", ATTRS{idProduct}==\"b401\", TAG+=\"uaccess\"")
                                 << true;
    QTest::newRow("assignment") << QStringLiteral("MODE=\"0660\"") << true;
    QTest::newRow("value without quotes") << QStringLiteral("SUBSYSTEM==hidraw") << false;
    QTest::newRow("no operator") << QStringLiteral("SUBSYSTEM \"hidraw\"") << false;
    QTest::newRow("lower-case key") << QStringLiteral("subsystem==\"hidraw\"") << false;
    QTest::newRow("unclosed quote") << QStringLiteral("TAG+=\"uaccess") << false;
    QTest::newRow("empty term") << QStringLiteral("SUBSYSTEM==\"hidraw\",, TAG+=\"uaccess\"") << false;
}

void TestUdevRules::ruleLines()
{
    QFETCH(QString, line);
    QFETCH(bool, parses);
    QCOMPARE(parseRule(line).has_value(), parses);
}

QTEST_GUILESS_MAIN(TestUdevRules)
#include "tst_udevrules.moc"
