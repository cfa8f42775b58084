;
class C {}
void main() {}
