#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/timerfile.h"
#include "framework/timernotifier.h"
#include "platform/sound/audioplayer.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <limits>

namespace {

using Changes = QMap<int, QVariant>;

enum class Encoding { Utf16LE, Utf16BE, Utf8Bom, EightBit };

QByteArray encoded(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE: return QStringEncoder(QStringConverter::Utf16LE)(QChar(0xFEFF) + text);
    case Encoding::Utf16BE: return QStringEncoder(QStringConverter::Utf16BE)(QChar(0xFEFF) + text);
    case Encoding::Utf8Bom: return QStringEncoder(QStringConverter::Utf8)(QChar(0xFEFF) + text);
    case Encoding::EightBit: return text.toLatin1();
    }
    return {};
}

// ASCII text as UTF-16LE bytes with byte-order mark, for golden files.
QByteArray utf16le(const char *ascii)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const char *c = ascii; *c; ++c) {
        bytes.append(*c);
        bytes.append('\0');
    }
    return bytes;
}

QString soundPath(const QString &name)
{
    return ProgramFolder::filePath(QStringLiteral("Sound/") + name);
}

struct Notice
{
    QString text;
    int position;
    int fontSize;
    int duration;
    int colour;
};

class FakeOsd : public OsdNotices
{
public:
    int showTextWithResult(const QString &text, int position, int fontSize, int duration, int colour) override
    {
        shown.append({text, position, fontSize, duration, colour});
        return 100 + int(shown.size());
    }
    void removeOsd(int id) override { removed.append(id); }
    QList<Notice> shown;
    QList<int> removed;
};

class FakePlayer : public AudioPlayer
{
    Q_OBJECT
public:
    explicit FakePlayer(QStringList *log) : log(log) {}
    void setSource(const QString &path) override { file = path; }
    QString source() const override { return file; }
    void play() override { log->append(QStringLiteral("play ") + file); }
    void stop() override { log->append(QStringLiteral("stop")); }
    void clear() override
    {
        log->append(QStringLiteral("clear"));
        file.clear();
    }
    bool isStopped() const override { return true; }
    void end() { emit finished(); }

private:
    QStringList *log;
    QString file;
};

} // namespace

Q_DECLARE_METATYPE(Encoding)

class TestTimerNotifier : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writtenFileIsByteExact();
    void writtenFileReadsBack();
    void reader_data();
    void reader();
    void missingFileReadsAsDefaults();

    void setTimerDataWritesSixteenLines_data();
    void setTimerDataWritesSixteenLines();
    void setValueKeepsTheOtherLines();
    void setSoundFileStoresItRelative_data();
    void setSoundFileStoresItRelative();
    void lineBreakInTextAddsNoKeys();
    void lineBreakInNoticeKeepsItsWords_data();
    void lineBreakInNoticeKeepsItsWords();
    void unpairedSurrogateWritesWellFormedText();
    void indexOutsideTheListWritesNothing_data();
    void indexOutsideTheListWritesNothing();

    void start_data();
    void start();
    void noticeAtTheLeadTime();
    void noticeWithoutALeadLeavesNothingOnScreen();
    void alarmPlaysTheSound();
    void repeatingTimerStartsAgain();
    void countdownLongerThanATimerRunsInLegs();
    void destructorRemovesTheNotice();

private:
    QString timerFile(const QString &content = QString());
    QTimer *alarmTimer(TimerNotifier &n) { return n.findChild<QTimer *>(QStringLiteral("alarmTimer")); }
    QTimer *osdTimer(TimerNotifier &n) { return n.findChild<QTimer *>(QStringLiteral("osdTimer")); }
    // What a single-shot timer does when it fires: it stops, then its slot runs.
    bool fire(TimerNotifier &n, QTimer *timer, const char *slot)
    {
        timer->stop();
        return QMetaObject::invokeMethod(&n, slot);
    }

    std::unique_ptr<TempProgramFolder> folder;
    FakeOsd osd;
    QStringList playerLog;
    QList<FakePlayer *> players;
};

void TestTimerNotifier::init()
{
    folder = std::make_unique<TempProgramFolder>();
    osd = FakeOsd();
    OsdNotices::setInstance(&osd);
    playerLog.clear();
    players.clear();
    AudioPlayer::setFactory([this] {
        auto player = std::make_unique<FakePlayer>(&playerLog);
        players.append(player.get());
        return std::unique_ptr<AudioPlayer>(std::move(player));
    });
}

void TestTimerNotifier::cleanup()
{
    AudioPlayer::setFactory({});
    OsdNotices::setInstance(nullptr);
    folder.reset();
}

QString TestTimerNotifier::timerFile(const QString &content)
{
    const QString name = QStringLiteral("Timer/key.ini");
    QDir().mkpath(folder->filePath(QStringLiteral("Timer")));
    if (!content.isNull())
        folder->write(name, encoded(content, Encoding::Utf16LE));
    return folder->filePath(name);
}

void TestTimerNotifier::writtenFileIsByteExact()
{
    const QVariantList values = {1, 2, 3, 4, true, QStringLiteral("beep.wav"), false,
                                 QStringLiteral("Tea"), 7, 2, 0, 30};
    const QString file = timerFile();
    QVERIFY(TimerFile::write(file, values));
    const QByteArray expected = utf16le("[Countdown]\r\nday=1\r\nhour=2\r\nmin=3\r\nsec=4\r\n"
                                        "[Sound]\r\nenable=true\r\nfile=beep.wav\r\n"
                                        "[OSD]\r\nenable=false\r\nmessage=Tea\r\nposition=7\r\nfontSize=2\r\n"
                                        "[Alert]\r\nmin=0\r\nsec=30\r\n");
    QCOMPARE(folder->read(QStringLiteral("Timer/key.ini")), expected);
    QCOMPARE(expected.left(6), hexBytes("FF FE 5B 00 43 00"));
    QCOMPARE(expected.right(4), hexBytes("0D 00 0A 00"));
}

void TestTimerNotifier::writtenFileReadsBack()
{
    const QVariantList values = {0, 1, 30, 0, true, QStringLiteral("alarms/bell.wav"), true,
                                 QString::fromUtf8("Pause \u00e9 \u4e2d"), 3, 1, 2, 15};
    const QString file = timerFile();
    QVERIFY(TimerFile::write(file, values));
    QVariantList expected = values;
    expected[TimerFile::SoundFile] = soundPath(QStringLiteral("alarms/bell.wav"));
    QCOMPARE(TimerNotifier::parseTimerFile(file), expected);
    // Rewriting what was read gives the same bytes.
    const QByteArray before = folder->read(QStringLiteral("Timer/key.ini"));
    QVERIFY(TimerFile::setTimerData(file, TimerFile::Days, 0));
    QCOMPARE(folder->read(QStringLiteral("Timer/key.ini")), before);
}

void TestTimerNotifier::reader_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<Changes>("changes");
    const Encoding le = Encoding::Utf16LE;

    QTest::newRow("empty file reads as defaults") << QString("") << le << Changes{};
    QTest::newRow("sec= with nothing after it gives 0") << QString("[Countdown]\r\nsec=\r\n") << le
                                                        << Changes{{TimerFile::Seconds, 0}};
    QTest::newRow("enable= other than true or false leaves it")
        << QString("[Sound]\r\nenable=yes\r\n[OSD]\r\nenable=TRUE\r\n") << le << Changes{};
    QTest::newRow("enable=true under Sound and OSD")
        << QString("[Sound]\r\nenable=true\r\n[OSD]\r\nenable=true\r\n") << le
        << Changes{{TimerFile::SoundOn, true}, {TimerFile::NoticeOn, true}};
    QTest::newRow("min= before any header is ignored") << QString("min=7\r\n") << le << Changes{};
    QTest::newRow("min= under Countdown sets minutes") << QString("[Countdown]\r\nmin=7\r\n") << le
                                                       << Changes{{TimerFile::Minutes, 7}};
    QTest::newRow("min= under Alert sets the lead minutes") << QString("[Alert]\r\nmin=7\r\n") << le
                                                            << Changes{{TimerFile::LeadMinutes, 7}};
    QTest::newRow("a later line wins") << QString("[Countdown]\r\nsec=3\r\nsec=4\r\n") << le
                                       << Changes{{TimerFile::Seconds, 4}};
    QTest::newRow("keys are case-sensitive and start in the first column")
        << QString("[Countdown]\r\nSec=3\r\n sec=4\r\n") << le << Changes{};
    QTest::newRow("headers match exactly") << QString("[countdown]\r\nsec=3\r\n[Countdown] \r\nsec=4\r\n")
                                           << le << Changes{};
    QTest::newRow("a key of another section is ignored") << QString("[Alert]\r\nday=3\r\n") << le
                                                         << Changes{};
    QTest::newRow("message kept with its blanks") << QString("[OSD]\r\nmessage= Tea is ready \r\n") << le
                                                  << Changes{{TimerFile::NoticeText, " Tea is ready "}};
    QTest::newRow("not a number gives 0") << QString("[OSD]\r\nposition=left\r\nfontSize=2x\r\n") << le
                                          << Changes{{TimerFile::NoticePosition, 0},
                                                     {TimerFile::NoticeFontSize, 0}};
    QTest::newRow("negative numbers read") << QString("[Countdown]\r\nhour=-2\r\n") << le
                                           << Changes{{TimerFile::Hours, -2}};
    QTest::newRow("file= is a path in the Sound folder") << QString("[Sound]\r\nfile=beep.wav\r\n") << le
                                                         << Changes{{TimerFile::SoundFile, "$Sound/beep.wav"}};
    QTest::newRow("empty file= gives no sound file") << QString("[Sound]\r\nfile=\r\n") << le
                                                     << Changes{{TimerFile::SoundFile, ""}};
    QTest::newRow("line feeds alone end lines") << QString("[Countdown]\nday=2\n[Alert]\nsec=9") << le
                                                << Changes{{TimerFile::Days, 2}, {TimerFile::LeadSeconds, 9}};
    QTest::newRow("UTF-16 big-endian with mark") << QString("[OSD]\r\nmessage=Tee\r\n") << Encoding::Utf16BE
                                                 << Changes{{TimerFile::NoticeText, "Tee"}};
    QTest::newRow("UTF-8 with mark") << QString::fromUtf8("[OSD]\r\nmessage=Th\u00e9\r\n") << Encoding::Utf8Bom
                                     << Changes{{TimerFile::NoticeText, QString::fromUtf8("Th\u00e9")}};
    QTest::newRow("no mark reads as 8-bit text") << QString("[Countdown]\r\nmin=1\r\n") << Encoding::EightBit
                                                 << Changes{{TimerFile::Minutes, 1}};
}

void TestTimerNotifier::reader()
{
    QFETCH(QString, content);
    QFETCH(Encoding, encoding);
    QFETCH(Changes, changes);
    folder->write(QStringLiteral("Timer/key.ini"), encoded(content, encoding));
    QVariantList expected = TimerFile::defaults();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        QVariant value = it.value();
        if (value.toString().startsWith(QLatin1String("$Sound/")))
            value = soundPath(value.toString().mid(7));
        expected[it.key()] = value;
    }
    const QVariantList values = TimerNotifier::parseTimerFile(folder->filePath(QStringLiteral("Timer/key.ini")));
    QCOMPARE(values.size(), 12);
    for (int i = 0; i < 12; ++i)
        QVERIFY2(values.at(i) == expected.at(i), qPrintable(QStringLiteral("value %1: %2").arg(i).arg(values.at(i).toString())));
}

void TestTimerNotifier::missingFileReadsAsDefaults()
{
    const QVariantList defaults = {0, 0, 0, 10, false, QString(), false, QString(), 4, 0, 0, 5};
    QCOMPARE(TimerNotifier::parseTimerFile(folder->filePath(QStringLiteral("Timer/none.ini"))), defaults);
}

void TestTimerNotifier::setTimerDataWritesSixteenLines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("after");

    const QString defaultsWith30 = QStringLiteral(
        "[Countdown]\r\nday=0\r\nhour=0\r\nmin=0\r\nsec=30\r\n[Sound]\r\nenable=false\r\nfile=\r\n"
        "[OSD]\r\nenable=false\r\nmessage=\r\nposition=4\r\nfontSize=0\r\n[Alert]\r\nmin=0\r\nsec=5\r\n");
    QTest::newRow("empty file, 30 seconds") << QString("") << 3 << QVariant(30) << defaultsWith30;
    QTest::newRow("missing file, 30 seconds") << QString() << 3 << QVariant(30) << defaultsWith30;
    QTest::newRow("other lines are dropped")
        << QString("; note\r\n[Extra]\r\nkey=1\r\n[Countdown]\r\nsec=12\r\nweeks=2\r\n") << 3 << QVariant(30)
        << defaultsWith30;
    QTest::newRow("message with a line break stays on its line")
        << QString("") << 7 << QVariant(QStringLiteral("Tea\nready"))
        << QString(defaultsWith30).replace("sec=30", "sec=10").replace("message=", "message=Tea ready");
    // The page may hand a switch over as a number; it is kept as the switch it means.
    QTest::newRow("switch given as a number") << QString("") << 6 << QVariant(1)
                                              << QString(defaultsWith30).replace("sec=30", "sec=10").replace(
                                                     "[OSD]\r\nenable=false", "[OSD]\r\nenable=true");
    QTest::newRow("number given as text") << QString("") << 3 << QVariant(QStringLiteral("30")) << defaultsWith30;
    QTest::newRow("sound in the Timer folder goes through ..")
        << QString("") << 5 << QVariant(QStringLiteral("$Program/Timer/a.wav"))
        << QString(defaultsWith30).replace("sec=30", "sec=10").replace("file=", "file=../Timer/a.wav");
}

void TestTimerNotifier::setTimerDataWritesSixteenLines()
{
    QFETCH(QString, before);
    QFETCH(int, index);
    QFETCH(QVariant, data);
    QFETCH(QString, after);
    const QString file = timerFile(before);
    if (data.toString().startsWith(QLatin1String("$Program/")))
        data = folder->filePath(data.toString().mid(9));
    QVERIFY(TimerFile::setTimerData(file, index, data));
    QCOMPARE(folder->read(QStringLiteral("Timer/key.ini")), utf16le(qPrintable(after)));
}

void TestTimerNotifier::setValueKeepsTheOtherLines()
{
    const QString file = timerFile();
    QVERIFY(TimerFile::write(file, {0, 0, 1, 0, false, QStringLiteral("beep.wav"), false, QString(), 4, 0, 0, 5}));
    const QByteArray before = folder->read(QStringLiteral("Timer/key.ini"));
    QVERIFY(TimerFile::setTimerData(file, TimerFile::SoundOn, true));
    QByteArray expected = before;
    const QByteArray off = utf16le("[Sound]\r\nenable=false\r\nfile=beep.wav\r\n").mid(2);
    const QByteArray on = utf16le("[Sound]\r\nenable=true\r\nfile=beep.wav\r\n").mid(2);
    QVERIFY(before.contains(off));
    expected.replace(off, on);
    QCOMPARE(folder->read(QStringLiteral("Timer/key.ini")), expected);
}

void TestTimerNotifier::setSoundFileStoresItRelative_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::newRow("file in the Sound folder") << "$Sound/beep.wav" << "beep.wav";
    QTest::newRow("file in a sub-folder") << "$Sound/alarms/bell.wav" << "alarms/bell.wav";
    QTest::newRow("bare name stays") << "beep.wav" << "beep.wav";
    QTest::newRow("no sound") << "" << "";
}

void TestTimerNotifier::setSoundFileStoresItRelative()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    if (given.startsWith(QLatin1String("$Sound/")))
        given = soundPath(given.mid(7));
    const QString file = timerFile(QString(""));
    QVERIFY(TimerFile::setTimerData(file, TimerFile::SoundFile, given));
    const QByteArray line = utf16le(qPrintable(QStringLiteral("\r\nfile=") + stored + QStringLiteral("\r\n"))).mid(2);
    QVERIFY(folder->read(QStringLiteral("Timer/key.ini")).contains(line));
    QCOMPARE(TimerNotifier::parseTimerFile(file).at(TimerFile::SoundFile).toString(),
             stored.isEmpty() ? QString() : soundPath(stored));
}

void TestTimerNotifier::lineBreakInTextAddsNoKeys()
{
    const QString file = timerFile(QString(""));
    QVERIFY(TimerFile::setTimerData(file, TimerFile::NoticeText, QStringLiteral("Tea\r\n[Countdown]\r\nsec=1")));
    QVERIFY(TimerFile::setTimerData(file, TimerFile::SoundFile, QStringLiteral("a.wav\n[OSD]\nposition=9")));
    const QVariantList values = TimerNotifier::parseTimerFile(file);
    QCOMPARE(values.at(TimerFile::NoticeText).toString(), QStringLiteral("Tea [Countdown] sec=1"));
    QCOMPARE(values.at(TimerFile::Seconds).toInt(), 10);
    QCOMPARE(values.at(TimerFile::NoticePosition).toInt(), 4);
    QCOMPARE(values.at(TimerFile::SoundFile).toString(), soundPath(QStringLiteral("a.wav")));
    QCOMPARE(folder->read(QStringLiteral("Timer/key.ini")).count(utf16le("\r\n").mid(2)), 16);
}

void TestTimerNotifier::lineBreakInNoticeKeepsItsWords_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("line feed") << "Tea\nis ready" << "Tea is ready";
    QTest::newRow("carriage return and line feed") << "Tea\r\nis ready" << "Tea is ready";
    QTest::newRow("carriage return alone") << "Tea\ris ready" << "Tea is ready";
    QTest::newRow("empty line between") << "Tea\r\n\r\nready" << "Tea  ready";
    QTest::newRow("break at the end") << "Tea\n" << "Tea ";
}

void TestTimerNotifier::lineBreakInNoticeKeepsItsWords()
{
    QFETCH(QString, message);
    QFETCH(QString, readBack);
    const QString file = timerFile(QString(""));
    QVERIFY(TimerFile::setTimerData(file, TimerFile::NoticeText, message));
    QCOMPARE(TimerNotifier::parseTimerFile(file).at(TimerFile::NoticeText).toString(), readBack);
    // Still the sixteen lines, and the notice's line is the eleventh.
    QStringDecoder decoder(QStringConverter::Utf16LE);
    const QString text = decoder.decode(folder->read(QStringLiteral("Timer/key.ini")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 17);
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines.at(10), QStringLiteral("message=") + readBack);
}

void TestTimerNotifier::unpairedSurrogateWritesWellFormedText()
{
    const QString file = timerFile(QString(""));
    const QString pair = QString::fromUtf16(u"\U0001F600");
    QVERIFY(TimerFile::setTimerData(file, TimerFile::NoticeText,
                                    QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + pair + QChar(0xDC00)));
    const QByteArray bytes = folder->read(QStringLiteral("Timer/key.ini"));
    QStringEncoder encoder(QStringConverter::Utf16LE);
    const QByteArray line = encoder(QString::fromUtf16(u"message=a\uFFFDb") + pair + QChar(0xFFFD) + QStringLiteral("\r\n"));
    QVERIFY(bytes.contains(line));
    QStringDecoder strict(QStringConverter::Utf16LE);
    strict(bytes);
    QVERIFY(!strict.hasError());
}

void TestTimerNotifier::indexOutsideTheListWritesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("12") << 12;
}

void TestTimerNotifier::indexOutsideTheListWritesNothing()
{
    QFETCH(int, index);
    const QString file = timerFile(QString(""));
    const QByteArray before = folder->read(QStringLiteral("Timer/key.ini"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not exist"));
    QVERIFY(!TimerFile::setTimerData(file, index, 5));
    QCOMPARE(folder->read(QStringLiteral("Timer/key.ini")), before);
}

void TestTimerNotifier::start_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("alarmMs");  // -1: not started
    QTest::addColumn<int>("osdMs");    // -1: not started
    QTest::addColumn<int>("noticeNowMs"); // -1: none shown at start
    const int none = -1;
    const int longest = std::numeric_limits<int>::max();
    QTest::newRow("0 seconds start nothing") << "[Countdown]\r\nsec=0\r\n" << none << none << none;
    QTest::newRow("1 second starts the alarm with 1000 ms") << "[Countdown]\r\nsec=1\r\n" << 1000 << none << none;
    QTest::newRow("empty file is a 10-second countdown") << "" << 10000 << none << none;
    QTest::newRow("3 s with the default lead show the notice at once")
        << "[Countdown]\r\nsec=3\r\n[OSD]\r\nenable=true\r\n" << 3000 << none << 3000;
    QTest::newRow("60 s with lead 5 notice after 55 s")
        << "[Countdown]\r\nsec=60\r\n[OSD]\r\nenable=true\r\n" << 60000 << 55000 << none;
    QTest::newRow("lead equal to the countdown shows at once")
        << "[Countdown]\r\nsec=5\r\n[OSD]\r\nenable=true\r\n" << 5000 << none << 5000;
    QTest::newRow("notice off starts only the alarm") << "[Countdown]\r\nsec=60\r\n" << 60000 << none << none;
    QTest::newRow("negative countdown starts nothing") << "[Countdown]\r\nday=-1\r\nsec=30\r\n" << none << none << none;
    QTest::newRow("one day") << "[Countdown]\r\nday=1\r\nsec=0\r\n" << 86400000 << none << none;
    QTest::newRow("25 days run a first leg of the longest timer")
        << "[Countdown]\r\nday=25\r\nsec=0\r\n" << longest << none << none;
    QTest::newRow("largest day count does not wrap")
        << "[Countdown]\r\nday=2147483647\r\n[OSD]\r\nenable=true\r\n" << longest << longest << none;
}

void TestTimerNotifier::start()
{
    QFETCH(QString, content);
    QFETCH(int, alarmMs);
    QFETCH(int, osdMs);
    QFETCH(int, noticeNowMs);
    TimerNotifier notifier;
    notifier.setFileName(timerFile(content));
    notifier.start();
    QCOMPARE(alarmTimer(notifier)->isActive(), alarmMs >= 0);
    if (alarmMs >= 0)
        QCOMPARE(alarmTimer(notifier)->interval(), alarmMs);
    QCOMPARE(osdTimer(notifier)->isActive(), osdMs >= 0);
    if (osdMs >= 0)
        QCOMPARE(osdTimer(notifier)->interval(), osdMs);
    QCOMPARE(notifier.isActive(), alarmMs >= 0);
    if (noticeNowMs < 0) {
        QVERIFY(osd.shown.isEmpty());
        QCOMPARE(notifier.osdId(), 0);
    } else {
        QCOMPARE(osd.shown.size(), 1);
        QCOMPARE(osd.shown.first().duration, noticeNowMs);
        QCOMPARE(notifier.osdId(), 101);
    }
}

void TestTimerNotifier::noticeAtTheLeadTime()
{
    TimerNotifier notifier;
    notifier.setFileName(timerFile("[Countdown]\r\nsec=60\r\n[OSD]\r\nenable=true\r\nmessage=Tea\r\n"
                                   "position=2\r\nfontSize=1\r\n[Alert]\r\nsec=5\r\n"));
    notifier.start();
    QVERIFY(osd.shown.isEmpty());
    QVERIFY(fire(notifier, osdTimer(notifier), "slotOsd"));
    QCOMPARE(osd.shown.size(), 1);
    const Notice n = osd.shown.first();
    QCOMPARE(n.text, QStringLiteral("Tea"));
    QCOMPARE(n.position, 2);
    QCOMPARE(n.fontSize, 1);
    QCOMPARE(n.duration, 5000);
    QCOMPARE(n.colour, -1);
    QCOMPARE(notifier.osdId(), 101);
}

// A notice shows for the lead before the alarm; with no lead there is no time to show it for,
// and no notice is left on the screen after the alarm.
void TestTimerNotifier::noticeWithoutALeadLeavesNothingOnScreen()
{
    TimerNotifier notifier;
    notifier.setFileName(timerFile("[Countdown]\r\nsec=5\r\n[OSD]\r\nenable=true\r\nmessage=Tea\r\n[Alert]\r\nmin=0\r\nsec=0\r\n"));
    notifier.start();
    QCOMPARE(osdTimer(notifier)->interval(), 5000);
    QVERIFY(fire(notifier, osdTimer(notifier), "slotOsd"));
    QVERIFY(fire(notifier, alarmTimer(notifier), "slotAlarm"));
    for (const Notice &n : std::as_const(osd.shown))
        QVERIFY2(n.duration > 0, qPrintable(QStringLiteral("\"%1\" shown for %2 ms").arg(n.text).arg(n.duration)));
    QVERIFY(!notifier.isActive());
}

void TestTimerNotifier::alarmPlaysTheSound()
{
    TimerNotifier notifier;
    notifier.setFileName(timerFile("[Countdown]\r\nsec=2\r\n[Sound]\r\nenable=true\r\nfile=beep.wav\r\n"));
    notifier.start();
    QVERIFY(fire(notifier, alarmTimer(notifier), "slotAlarm"));
    QCOMPARE(players.size(), 1);
    QCOMPARE(playerLog, (QStringList{"stop", "play " + soundPath("beep.wav")}));
    QVERIFY2(!notifier.isActive(), "a timer that does not repeat is over");
    players.first()->end();
    // Stopped and forgotten, so the file is not held open.
    QCOMPARE(playerLog.last(), QStringLiteral("clear"));
    QVERIFY(players.first()->source().isEmpty());
    QVERIFY(fire(notifier, alarmTimer(notifier), "slotAlarm"));
    QCOMPARE(players.size(), 1);
}

void TestTimerNotifier::repeatingTimerStartsAgain()
{
    TimerNotifier notifier;
    notifier.setFileName(timerFile("[Countdown]\r\nsec=2\r\n"));
    notifier.setMode(2);
    notifier.start();
    QVERIFY(fire(notifier, alarmTimer(notifier), "slotAlarm"));
    QVERIFY(alarmTimer(notifier)->isActive());
    QCOMPARE(alarmTimer(notifier)->interval(), 2000);
    QVERIFY(playerLog.isEmpty());
}

void TestTimerNotifier::countdownLongerThanATimerRunsInLegs()
{
    TimerNotifier notifier;
    notifier.setFileName(timerFile("[Countdown]\r\nday=25\r\nsec=0\r\n[Sound]\r\nenable=true\r\nfile=a.wav\r\n"));
    notifier.start();
    const qint64 total = 25LL * 86400000;
    QCOMPARE(alarmTimer(notifier)->interval(), std::numeric_limits<int>::max());
    QVERIFY(fire(notifier, alarmTimer(notifier), "slotAlarm"));
    QVERIFY2(playerLog.isEmpty(), "the first leg is not the alarm");
    QVERIFY(alarmTimer(notifier)->isActive());
    QCOMPARE(qint64(alarmTimer(notifier)->interval()), total - std::numeric_limits<int>::max());
    QVERIFY(fire(notifier, alarmTimer(notifier), "slotAlarm"));
    QCOMPARE(playerLog.last(), "play " + soundPath("a.wav"));
}

void TestTimerNotifier::destructorRemovesTheNotice()
{
    {
        TimerNotifier notifier;
    }
    QCOMPARE(osd.removed, QList<int>{0});
    {
        TimerNotifier notifier;
        notifier.setFileName(timerFile("[Countdown]\r\nsec=3\r\n[OSD]\r\nenable=true\r\n"));
        notifier.start();
    }
    QCOMPARE(osd.removed, (QList<int>{0, 101}));
}

QTEST_GUILESS_MAIN(TestTimerNotifier)
#include "tst_timernotifier.moc"
