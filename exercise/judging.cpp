#include "app/form1.h"

void Form1::Picture1_MouseDown(Integer, Integer, Single, Single) {}
