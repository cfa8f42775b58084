;
void main() {}
