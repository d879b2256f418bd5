// The floor of the listener's benchmark: a Qt program that does nothing but wait
// in its event loop.
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return app.exec();
}
