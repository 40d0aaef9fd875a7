/*
 * Hands the command line to RunGame and returns its exit status.
 */
#include "game/shell/game_runner.h"

int main(int argc, char** argv)
{
    return kelvane::RunGame(argc, argv);
}
