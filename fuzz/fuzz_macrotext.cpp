// Loading whatever a macro text file holds, encoding it for every device format, and saving and
// loading it again.

#include "devices/drask/draskmodels.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/macroquarilrgb.h"
#include "framework/macrotolm.h"

#include "fuzz/fuzztarget.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

bool writeFile(const QString &name, const QByteArray &data)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray encoded(Macro::Cmds &macro, uint blockSize)
{
    uint length = blockSize;
    const uchar *data = macro.output(&length);
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Files are slow; most inputs take the same road in memory (what load and save do around the
// file), one in 128 goes through real files.
bool throughFiles()
{
    static unsigned count = 0;
    return count++ % 128 == 0;
}

void load(Macro::Cmds &macro, const QByteArray &bytes, bool files)
{
    if (files) {
        const QString name = folder().filePath(QStringLiteral("input.ahk"));
        fuzzCheck(writeFile(name, bytes), "the input file can be written");
        fuzzCheck(macro.load(name), "any file that opens loads");
        return;
    }
    for (const QString &line : Macro::decodeMacroText(bytes))
        macro.append(Macro::commandFromLine(line, *macro.cmdFactory()));
}

// The lines of a file after it was saved by the macro and loaded again.
QStringList savedAndLoaded(const Macro::Cmds &macro, bool files)
{
    QByteArray bytes;
    if (files) {
        const QString name = folder().filePath(QStringLiteral("saved.ahk"));
        fuzzCheck(macro.save(name), "a macro file can be saved");
        QFile f(name);
        fuzzCheck(f.open(QIODevice::ReadOnly), "the saved file reads");
        bytes = f.readAll();
    } else {
        bytes = Macro::encodeMacroText(macro.toStringList());
    }
    fuzzCheck(bytes.startsWith("\xFF\xFE"), "saved files start with the UTF-16LE mark");
    fuzzCheck(macro.commands.isEmpty() || bytes.endsWith(QByteArray("\r\0\n\0", 4)), "every saved line ends with CR LF");
    Macro::Drask again(DraskModels::moveForms(0xB40A, QStringLiteral("1.00")), 0);
    load(again, bytes, files);
    return again.toStringList();
}

// What Save and the bind check say of a line agrees with what the loader makes of it: a line
// they call unreadable gives no command, one they pass gives one (blank and comment lines none).
void linesTellTheirProblem(const QByteArray &input, Macro::Cmds &codec)
{
    for (const QString &line : Macro::decodeMacroText(input)) {
        const Macro::LineProblem problem = Macro::lineProblem(line);
        const std::unique_ptr<Macro::Cmd> cmd(Macro::commandFromLine(line, *codec.cmdFactory()));
        const bool quiet = line.trimmed().isEmpty() || line.startsWith(u';');
        if (problem == Macro::LineProblem::None)
            fuzzCheck(quiet == !cmd, "a line that reads gives a command");
        else if (problem != Macro::LineProblem::NumberTooLarge || !line.startsWith(QLatin1String("MouseMove,")))
            fuzzCheck(!cmd, "a line that does not read gives no command");
    }
    const QStringList lines = Macro::decodeMacroText(input);
    const QString first = Macro::firstLineProblem(lines);
    const QString tooLarge = Macro::firstTooLargeNumber(lines);
    fuzzCheck(tooLarge.isEmpty() || !first.isEmpty(), "a number too large is a line that does not read");
}

// The bind check on the file: a file it passes plays something on every device kind that
// loads it; one it refuses names the file.
void bindCheck(const QByteArray &input)
{
    const QString name = folder().filePath(QStringLiteral("bound.ahk"));
    fuzzCheck(writeFile(name, input), "the bound file can be written");
    const Macro::DraskMoveForms moves = DraskModels::moveForms(0xB401, QStringLiteral("2.03"));
    const QString mouse = Macro::bindRefusalFor<Macro::Drask>(name, Macro::Player::Mouse, moves, 0);
    Macro::Drask drask(moves, 0);
    fuzzCheck(drask.load(name), "the bound file loads");
    const bool tooLarge = !Macro::firstTooLargeNumber(Macro::decodeMacroText(input)).isEmpty();
    fuzzCheck(mouse.isEmpty() == (!tooLarge && Macro::playsAnything(drask)), "the mouse check is what it plays");
    fuzzCheck(mouse.isEmpty() || mouse.startsWith(QStringLiteral("bound.ahk")), "a refusal names the file");
    const QString keyboard = Macro::bindRefusalFor<Macro::QuarilRGB>(name, Macro::Player::Keyboard, QString(), 0x1B80B500u, 0);
    fuzzCheck(keyboard.isEmpty() || keyboard.contains(QLatin1String("keyboard")) || tooLarge,
              "a keyboard's refusal names the keyboard");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzCheck(folder().isValid(), "a temporary folder");
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool files = throughFiles();

    Macro::Drask drask(DraskModels::moveForms(0xB401, QStringLiteral("2.03")), 1);
    load(drask, input, files);
    Macro::Drask draskSteps(DraskModels::moveForms(0xB40B, QStringLiteral("1.00")), 1);
    load(draskSteps, input, false);
    Macro::Tolm tolm(QStringLiteral("1.00"), 0x1B80B409, 1);
    load(tolm, input, false);
    Macro::QuarilRGB rgb(QString(), 0x1B80B500, 1);
    load(rgb, input, false);
    fuzzCheck(tolm.commands.size() == drask.commands.size(), "both codecs make every command");
    linesTellTheirProblem(input, draskSteps);
    if (files)
        bindCheck(input);

    // Every codec encodes what it loaded; the blocks then decode again.
    const QByteArray blocks[] = {encoded(drask, 256), encoded(draskSteps, 128), encoded(tolm, 128), encoded(rgb, 192)};
    fuzzCheck(blocks[0].size() >= 256 && blocks[1].size() >= 128 && blocks[2].size() >= 128 && blocks[3].size() >= 192,
              "blocks are at least their slot size");
    Macro::Drask draskBack(DraskModels::moveForms(0xB401, QStringLiteral("2.03")), 0);
    draskBack.parse(reinterpret_cast<const uchar *>(blocks[0].constData()), uint(blocks[0].size()));
    Macro::Tolm tolmBack(QStringLiteral("1.00"), 0x1B80B409, 0);
    tolmBack.parse(reinterpret_cast<const uchar *>(blocks[2].constData()), uint(blocks[2].size()));
    Macro::QuarilRGB rgbBack(QString(), 0x1B80B500, 0);
    rgbBack.parse(reinterpret_cast<const uchar *>(blocks[3].constData()), uint(blocks[3].size()));

    // Saving normalises a file once; after that saving and loading keep every line.
    const QStringList once = savedAndLoaded(drask, files);
    Macro::Drask reloaded(DraskModels::moveForms(0xB40A, QStringLiteral("1.00")), 0);
    for (const QString &line : once)
        reloaded.append(Macro::commandFromLine(line, *reloaded.cmdFactory()));
    fuzzCheck(reloaded.toStringList() == once, "saved lines read back as the same commands");
    fuzzCheck(savedAndLoaded(reloaded, files) == once, "saving and loading again changes nothing");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const QStringList files[] = {
        {"Sleep, 10", "Sleep,10", "Sleep, 10 ", " Sleep, 10", "sleep, 10", "Sleep, 10 ms", "Sleep, -5", "Sleep, 7000000"},
        {"MouseMove, 5, 7", "MouseMove, 5, 7, 0, R", "MouseMove, 5, 7, anything", "MouseMove, 5", "MouseMove, -3000, 5000"},
        {"Send Hello, world", "Send ", "Send !hello", "Send !^{Del down}", "Send {a 3}", "Send {a}", "Send {a down",
         "Send {Europe 2 down}", "Send {a 0}", "Send {Europe2 1}", "Send #+{LButton up}"},
        {"Send ^{c down}", "Sleep, 40", "MouseMove, 640, 480", "Send {Tab 2}", "Send typed text", "Send {WheelUp 1}"},
    };
    QList<QByteArray> seeds;
    for (const QStringList &lines : files) {
        seeds << Macro::encodeMacroText(lines);
        seeds << lines.join(QStringLiteral("\r\n")).toUtf8();
        seeds << QByteArray("\xEF\xBB\xBF") + lines.join(u'\n').toUtf8();
    }
    static const char utf16be[] = "\xFE\xFF\0S\0e\0n\0d\0 \0{\0a\0 \0\x32\0}";
    seeds << QByteArray(utf16be, sizeof utf16be - 1);
    seeds << QByteArray();
    // A key name holding a lone carriage return, which once read back as another command.
    seeds << QByteArray::fromBase64("77v//lO/blNlbmR77++7////fQpTZW5kICMre0xC////////DS01IHVwfbv///99ClNlbmQgIyt7TEL///////8NLTE"
                                    "gdXB9u/9bAA29cm9lSQAAAAAAAACSm/Ly8vL7870yIGRnd259ClJlbw==");
    return seeds;
}
