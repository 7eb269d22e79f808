#include "app/form1.h"

void Form1::Check1_Click() {}
void Form1::Command3_Click() {}
void Form1::Command4_Click() {}
