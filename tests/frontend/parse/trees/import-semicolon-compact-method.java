import a.B;
;
void main() {}
