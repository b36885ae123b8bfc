// The Drask device object paces its writes for a real mouse with QThread::msleep. The simulated
// mouse needs no pacing, and the pauses were most of each input's time, so the programs with a
// simulated mouse take this definition in place of Qt's: the shared libraries' calls bind to it.
#include <QThread>

void QThread::msleep(unsigned long)
{
}
