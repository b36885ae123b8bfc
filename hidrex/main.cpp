#include "hidrex/hidrexapp.h"

int main(int argc, char *argv[])
{
    CHidrexApp app(argc, argv);
    return app.InitInstance() ? app.exec() : 0;
}
