// Must not compile: Qt in a program folder, by its lower-case header name.
#include <qwidget.h>
