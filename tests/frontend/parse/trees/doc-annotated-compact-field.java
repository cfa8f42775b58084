/** d */
@A
int x;
void main() {}
