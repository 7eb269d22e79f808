#include "app/form1.h"

void Form1::Label3_Click() {}
void Form1::Command5_Click() {}
void Form1::Command6_Click() {}
void Form1::sort1() {}
void Form1::sort2() {}
