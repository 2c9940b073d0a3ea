#include "mainwindow/startup.h"

int main(int argc, char *argv[])
{
    return function111(argc, argv);
}
