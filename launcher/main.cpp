/*
 * Starts the program by passing its arguments to function111.
 */
#include "mainwindow/gui/startup.h"

int main(int argc, char *argv[])
{
    return function111(argc, argv);
}
