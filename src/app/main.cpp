#include "platform/engine/Log.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    eng::Log::Info("motorbike: nothing to run yet");
    return 0;
}
