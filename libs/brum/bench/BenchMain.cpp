// The entry of every benchmark program whose cases register themselves.
#include "RegisterCase.h"

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
