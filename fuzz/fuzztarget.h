#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

// Every fuzz target defines these two. The entry point is libFuzzer's; the seeds are inputs a
// target is known to handle (golden cases), which the random driver starts from and mutates.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
QList<QByteArray> kelmFuzzSeeds();

// Ends the run loudly when a property of the code under test does not hold.
void fuzzCheck(bool condition, const char *what);

// Bytes from a hex text ("01 0a ff"); spaces ignored.
QByteArray fuzzHex(const char *text);

class QString;

// A QCoreApplication for targets whose code needs one; made at the first call, kept to the end.
void fuzzApplication();
// A folder of this run's own, removed at exit.
QString fuzzFolder();
// length bytes of the input from at on, going round when it is shorter; at moves past them.
QByteArray fuzzTake(const uint8_t *data, size_t size, size_t &at, int length);
// Writes the bytes to a file in fuzzFolder() and returns its path.
QString fuzzFile(const QString &name, const uint8_t *data, size_t size);
// Drops the single-shot timers and deferred deletes an input left.
void fuzzDropTimers();
// Ends a device target's input: drops its timers and empties the program folder.
void fuzzEndDeviceInput(const QString &programFolder);
// Every file below the folder with its content, to compare.
QByteArray fuzzFolderState(const QString &folder);
// Every file below the folder with its inode, size and time of change: when these are the same,
// so is the content. Empty while a file changed in the last 100 ms (its stamp may not move).
QByteArray fuzzFolderStamps(const QString &folder);
