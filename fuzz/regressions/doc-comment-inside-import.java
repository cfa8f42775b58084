package p;
import/** a */ java.util.List;
import java/** b */.util.Map;
import java.util./** c */Set;
class A { List<Map<Set<String>, String>> x; }
