/** d */
void main() {}
