#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::setlocale(LC_NUMERIC, "C");
    std::fputs("ormix-viewer: the viewer window is not built yet; only the libraries and their tests exist.\n",
               stderr);
    return 0;
}
