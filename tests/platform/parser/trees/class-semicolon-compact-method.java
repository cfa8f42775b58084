class C {}
;
void main() {}
