#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a profile file is: every model's extension and the layout of its family's files, so that
// a file of another model is refused by name before anything of it reaches a device. The model
// tables give the kinds; a family's code gives the test of its layout when it is loaded.
namespace ProfileFileKinds {

// The programs that switch to the file's profile when bytes are a whole file of a layout (read
// to its end, every count within the file); nullopt for bytes of another layout.
using Fits = std::function<std::optional<QStringList>(const QByteArray &bytes)>;

struct Kind
{
    int deviceId = -1;
    QString model;     // what the messages call the model
    QString extension; // of its profile files
    // Models of one design share the layout and take each other's files (editions of one
    // keyboard), asked first when the file may be of another; the others refuse them.
    QString design;
};

void add(const Kind &kind);
// The layout test of a design's files.
void setFits(const QString &design, Fits fits);
// Null for a device id no model table gave.
const Kind *of(int deviceId);

struct Verdict
{
    enum What {
        Own,          // the model's own; where an edition shares its files, one it exported here
        OtherEdition, // a file of another edition of the design, or maybe of one: asked before it is loaded
        Foreign,      // a file of another model or family, or of none: refused
    };
    What what = Own;
    QString text; // the refusal, or the question
    // The programs that switch to the file's profile, when its layout is known.
    std::optional<QStringList> programs;
};

// The judgement of a file given to the model of deviceId: bytes as read, fileName its name.
Verdict judge(int deviceId, const QString &fileName, const QByteArray &bytes);

// The model of deviceId wrote the profile file at path. Where editions share the extension and
// the layout, nothing in a file tells whose it is: the program keeps the last exports (a hash of
// the bytes and the model) in its settings, so that a load knows its own model's files, and a
// refusal the model a file is of.
void noteExport(int deviceId, const QString &path);
// How many exports are kept; the oldest go first.
inline constexpr int KeptExports = 200;

} // namespace ProfileFileKinds
