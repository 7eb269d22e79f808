#include "app/form1.h"

void Form1::Command1_Click() {}
void Form1::Command2_Click() {}
void Form1::мин() {}
void Form1::макс() {}
