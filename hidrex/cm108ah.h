#pragma once

#include <QString>

struct SonivexHandle;

namespace Hidrex {

// The few effects Hidrex sets itself when no Kelm runs, over the Sonivex library. One object
// per action: the library handle lives from initialize to the object's end.
class CM108AH
{
public:
    CM108AH() = default;
    virtual ~CM108AH();
    CM108AH(const CM108AH &) = delete;
    CM108AH &operator=(const CM108AH &) = delete;

    bool initialize();
    void release();
    void setEqEnabled(bool on);
    void setEqGain(const int gains[10]);
    void setEqMode(int mode);
    void setVSpeakerEnabled(bool on);

    QString lastError() const { return error; }

protected:
    // Failures are not shown anywhere; the text stays for a debugger.
    virtual void onFailure() {}

private:
    void fail(const char *text);

    SonivexHandle *handle = nullptr;
    QString error;
};

} // namespace Hidrex
