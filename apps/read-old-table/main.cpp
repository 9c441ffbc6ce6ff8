#include "jump/OldProjectTable.h"

#include <QFile>

#include <cstdio>

// talvoro-read-old-table FILE: reads one old project table for talvoro and talvoro-cli,
// which start it beside them with limits of time and memory.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: talvoro-read-old-table FILE\n");
        return 2;
    }
    return jump::serveOldProjectTable(QFile::decodeName(argv[1]));
}
